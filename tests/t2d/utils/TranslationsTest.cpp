/*
 * Checks the path of a translation from catalogue text to the string shown: parsing entries into a
 * table, loading a language, looking up texts, and choosing between a format and its translation.
 * Parsing works on a table of its own, whereas loadLanguage and translate share state that
 * outlasts a call, so the order of steps in the loading test matters. Where no translation
 * applies, the original text is what comes back.
 */
#include "t2d/utils/Translations.h"

#include "support/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using t2d::utils::TranslationTable;

namespace
{

// Lets a case be written as one expression. The qualified call inside reaches the parser under
// test, which fills the table passed to it and takes the text as pointer and length.
TranslationTable parseTranslations(const std::string& text)
{
    TranslationTable table;
    t2d::utils::parseTranslations(text.data(), text.size(), table);
    return table;
}

} // namespace

TEST(Translations, CatalogueEntries)
{
    struct Case {
        const char* what;
        const char* catalogue;
        TranslationTable expected;
    };
    // Some results are less obvious. In the escapes entry the unknown \x adds nothing, so b\\x\xy
    // is read as b\xy. In the plural entry the plural id replaces the singular one, then "des"
    // replaces "une" under it, and the singular gets no translation.
    const Case cases[] = {
        { "plain entry, no final line feed", "msgid \"Load Game\"\nmsgstr \"Partie\"",
            { { "Load Game", "Partie" } } },
        { "final line feed", "msgid \"Load Game\"\nmsgstr \"Partie\"\n", { { "Load Game", "Partie" } } },
        { "joined strings", "msgid \"a\" \"b\"\nmsgstr \"\"\n\"one \"\n\"two\"\n", { { "ab", "one two" } } },
        { "escapes", "msgid \"e\"\nmsgstr \"l\\nt\\tq\\\"b\\\\x\\xy\"", { { "e", "l\nt\tq\"b\\xy" } } },
        { "UTF-8 copied unchanged", "msgid \"Save\"\r\nmsgstr \"Sp\xC3\xA9icher\"\r\n",
            { { "Save", "Sp\xC3\xA9icher" } } },
        { "header passed over, comment ends an entry",
            "msgid \"\"\nmsgstr \"Language: fr\\n\"\n\nmsgid \"x\"\nmsgstr \"y\"\n# note\nmsgid "
            "\"z\"\nmsgstr \"w\"\n",
            { { "x", "y" }, { "z", "w" } } },
        { "empty translation stores nothing", "msgid \"x\"\nmsgstr \"\"\nmsgid \"y\"\nmsgstr \"Y\"\n",
            { { "y", "Y" } } },
        { "plural: the plural id takes the last form",
            "msgid \"%d unit\"\nmsgid_plural \"%d units\"\nmsgstr[0] \"une\"\nmsgstr[1] \"des\"\n",
            { { "%d units", "des" } } },
        { "context and other words skip their line",
            "msgctxt \"menu\"\nmsgid \"Quit\"\nmsgstr \"Quitter\"\nfoo bar\n", { { "Quit", "Quitter" } } },
        // The keyword is looked for where the line starts, so an indented one is missed.
        { "indented msgstr is missed", "msgid \"x\"\n  msgstr \"y\"\n", {} },
        // An empty msgid keeps the previous id, whose translation is then replaced.
        { "empty id reuses the previous one", "msgid \"x\"\nmsgstr \"1\"\nmsgid \"\"\nmsgstr \"2\"\n",
            { { "x", "2" } } },
        // A stray byte skips the rest of its line before the id is taken, so the entry is lost.
        { "stray byte loses the entry", "msgid \"x\" !\nmsgstr \"y\"\n", {} },
        { "unterminated quote", "msgid \"x\"\nmsgstr \"y", {} },
        { "empty", "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTranslations(c.catalogue), c.expected) << c.what;
}

TEST(Translations, LoadingTheSampleCatalogue)
{
    using t2d::utils::translate;
    // Kept in a variable because the checks with EXPECT_EQ compare addresses: without a
    // translation, translate returns the very pointer it was given, not a copy of the text.
    const char* saveGame = "Save Game";
    EXPECT_EQ(translate(saveGame), saveGame);
    EXPECT_EQ(translate(nullptr), nullptr);

    // Counts the calls of the callback, which shows whether the language given or the device's
    // preference was used.
    int asked = 0;
    auto preferred = [&asked] {
        ++asked;
        return std::string("en");
    };
    // A fixed language is used as it is; the device is asked only without one.
    t2d::utils::loadLanguage("xx-none", preferred);
    EXPECT_EQ(asked, 0);
    EXPECT_STREQ(translate("Load Game"), "Load Game");

    // An empty language makes loadLanguage ask the callback, which answers "en"; the translations
    // checked below come from that catalogue.
    t2d::utils::loadLanguage("", preferred);
    EXPECT_EQ(asked, 1);
    const char* first = translate("Load Game");
    EXPECT_STREQ(first, "Load a Saved Game");
    EXPECT_STREQ(translate("Your turn has been sent."),
        "Your turn has been sent. You will be told when your opponent has replied.");
    EXPECT_STREQ(translate("Objectives"), "Objectives:\n\t\"Hold the bridge\" \\ \"Take the town\"");
    EXPECT_STREQ(translate("%d units lost"), "%d units lost in action");
    // The catalogue holds the plural text only, so the singular comes back as the same pointer, in
    // line with the plural case of the parser test.
    const char* singular = "%d unit lost";
    EXPECT_EQ(translate(singular), singular);
    const char* untranslated = "Not translated yet";
    EXPECT_EQ(translate(untranslated), untranslated);
    EXPECT_EQ(translate(saveGame), saveGame);

    // Loading again changes nothing.
    t2d::utils::loadLanguage("en", nullptr);
    EXPECT_STREQ(translate("Load Game"), "Load a Saved Game");

    // A language never reaches the file system unless it is a plain code.
    for (const char* bad : { "../en", "en/../en", ".hidden", "en\n" }) {
        // A capture for each value, so that a message logged for an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        t2d::utils::loadLanguage(bad, nullptr);
        EXPECT_TRUE(log.contains("is not a language code; texts stay untranslated")) << bad;
    }
    testsupport::LogCapture log;
    // An empty answer from the callback counts as having no language, not as a malformed code, so
    // nothing is logged.
    t2d::utils::loadLanguage("", [] { return std::string(); });
    EXPECT_TRUE(log.empty());
}

TEST(Translations, AFormatsTranslationIsUsedOnlyWithTheSameConversions)
{
    struct Case {
        const char* format;
        const char* translation;
        bool used;
    };
    // The conversions must agree in kind, number and order; the words around them are free. A
    // doubled percent sign is plain text and may move, as in "fertig zu 100%%: %s", but a single
    // one at the end makes the translation unusable. Two texts without conversions agree, so
    // "Schlicht" is used.
    for (const Case& c : {
             Case { "Turn %d of %d", "Zug %d von %d", true },
             Case { "%s wins", "%s gewinnt", true },
             Case { "100%% done: %s", "fertig zu 100%%: %s", true },
             Case { "%5.2f km", "%5.2f km", true },
             // A translation that reads an argument as something else would crash or lie.
             Case { "Turn %d of %d", "Zug %s von %d", false },
             Case { "%s wins", "%s gewinnt %s", false },
             Case { "%s wins", "gewinnt", false },
             Case { "%d units", "%n Einheiten", false },
             Case { "%s and %d", "%d und %s", false },
             Case { "%s wins", "%s gewinnt %", false },
             Case { "Plain", "Schlicht", true },
         }) {
        const char* chosen = t2d::utils::chooseFormatTranslation(c.format, c.translation);
        EXPECT_STREQ(chosen, c.used ? c.translation : c.format) << c.format << " / " << c.translation;
    }
    // Without a translation the format stays.
    EXPECT_STREQ(t2d::utils::translateFormat("No such message %s"), "No such message %s");
}
