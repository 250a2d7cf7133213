// An older version's scores file, "local-scores.xml": read whole, deciphered
// (single DES under a key built from a text constant) and parsed into its records.
// Used once, by LocalPlayer's import, when "local-scores.json" does not exist yet.
#pragma once

#include "scores/ImportedScenarioScore.h"

#include <string>
#include <vector>

namespace scores
{

class LocalScores
{
public:
    // Larger files are not an older version's scores and are not read.
    static constexpr size_t kMaxFileBytes = 1024u * 1024u;

    // The text the older version built its key from (32 characters, each raised by its
    // position), used when the settings name no other. Not a secret of the player's:
    // it only unscrambles the player's own scores file.
    static constexpr const char* kDefaultKeyText = "Tq7vM2pXc9LwR4hZ8eKj3NbY6sGd1FaU";

    // Reads the file and deciphers it under the key built from keyText; no records
    // (logged) when it cannot be read or deciphered, the records completed before a
    // fault in its XML otherwise.
    LocalScores(const std::string& path, const std::string& keyText);

    // Each byte of the text raised by its position (modulo 256), up to the first
    // byte that becomes zero.
    static std::string buildKey(const std::string& text);
    // The key built from the default text.
    static std::string makeKey();

    const std::vector<ImportedScenarioScore>& getScores() const { return scores_; }
    // Whether the file was deciphered (its XML may still have been cut short).
    bool wasDeciphered() const { return deciphered_; }

private:
    std::vector<ImportedScenarioScore> scores_;
    bool deciphered_ = false;
};

} // namespace scores
