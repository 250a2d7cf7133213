// The translations of user-visible texts: one catalogue per language,
// "data/messages/<language>.po", read once at start-up into a process-wide
// table that translate() looks texts up in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace t2d::utils
{

// Message id to translation.
using TranslationTable = std::unordered_map<std::string, std::string>;

// Adds the entries of a catalogue's bytes to the table (the subset of the PO
// format the game's catalogues use; plural forms keep the last msgstr under
// the msgid_plural text).
void parseTranslations(const char* data, size_t size, TranslationTable& table);

// Reads the catalogue of the language into the process-wide table; an empty
// language asks preferredLanguage (the device's preferred language, such as
// en-GB). A language that is not a plain code, or that has no catalogue,
// leaves every text untranslated.
void loadLanguage(const std::string& language, const std::function<std::string()>& preferredLanguage);

// The translation of the text, or the text itself. The result stays valid for
// the rest of the run once start-up has loaded the catalogue.
const char* translate(const char* text);

// The translation of a printf-style format, used only when its conversions are those
// of the message id, in the same order; otherwise the id itself. A catalogue is data:
// it must not change what the arguments are read as.
const char* translateFormat(const char* format);
// The choice translateFormat makes between a format and its translation.
const char* chooseFormatTranslation(const char* format, const char* translation);

} // namespace t2d::utils
