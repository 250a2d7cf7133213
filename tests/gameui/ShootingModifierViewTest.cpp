// The shooting panels' texts: signed amounts, the summary of attacks and chance, the tank
// modifier names, the chance that is not a number, the translated formats a catalogue may
// not change the conversions of, and the maker's choice of panels by era.
#include "gameui/ShootingModifierView.h"

#include "engine/ui/Layout.h"
#include "gameui/AnalysisFormats.h"
#include "gameui/NapoleonicShootingModifierRows.h"
#include "gameui/NapoleonicShootingModifierView.h"
#include "gameui/TankShootingModifierRows.h"
#include "gameui/TankShootingModifierView.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <typeinfo>

// Checks the texts and numbers of the shooting panels by calling their static functions directly,
// so no view or window is needed. The Napoleonic and tank families are run over the same cases
// where they share a rule, which shows at once where they differ. Where a table drives a test,
// SCOPED_TRACE names the failing row. The last test also reads a catalogue from a fixture and
// watches the log.
TEST(ShootingModifierView, AmountsAreSignedWholeNumbers)
{
    struct Case {
        float amount;
        const char* napoleonic;
        const char* tank;
    };
    // One family prints the amount itself, the other prints it as a percentage: 0.1 rounds to "+0"
    // but gives "+10%". The sign comes from the amount before rounding, so -0.25 reads "-0", and
    // zero takes a plus.
    for (const Case& c : {
             Case { 2.0f, "+2", "+200%" },
             Case { -1.0f, "-1", "-100%" },
             Case { 0.0f, "+0", "+0%" },
             Case { -0.25f, "-0", "-25%" },
             Case { 0.1f, "+0", "+10%" },
         }) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(gameui::NapoleonicShootingModifierRows::amountText(c.amount), c.napoleonic);
        EXPECT_EQ(gameui::TankShootingModifierRows::amountText(c.amount), c.tank);
    }
}

TEST(ShootingModifierView, TheSummaryTellsTheAttacksAndTheChance)
{
    struct Case {
        int attacks;
        float chance;
        const char* text;
    };
    // Only a single attack drops the "each" and the plural; zero attacks use the plural form. The
    // percentage is rounded with ties to even, so 0.125 is 12.5 and prints as 12, while 0.999 is
    // 99.9 and prints as 100.
    for (const Case& c : {
             Case { 1, 0.5f, "1 attack, with\n50% chance of success" },
             Case { 7, 0.125f, "7 attacks, each with\n12% chance of success" },
             Case { 0, 0.999f, "0 attacks, each with\n100% chance of success" },
             Case { 2, 0.0f, "2 attacks, each with\n0% chance of success" },
         }) {
        SCOPED_TRACE(c.text);
        // Both families read the same; the tank's has its per cent sign.
        EXPECT_EQ(gameui::NapoleonicShootingModifierView::summaryText(c.attacks, c.chance), c.text);
        EXPECT_EQ(gameui::TankShootingModifierView::summaryText(c.attacks, c.chance), c.text);
    }
}

TEST(ShootingModifierView, AChanceThatIsNotANumberShowsAsNone)
{
    EXPECT_EQ(gameui::ShootingModifierView::displayChance(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Infinity counts as no chance and is not capped to 1, unlike the finite 1.5 below. The test
    // for a finite number therefore has to come before the capping.
    EXPECT_EQ(gameui::ShootingModifierView::displayChance(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(gameui::ShootingModifierView::displayChance(-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(gameui::ShootingModifierView::displayChance(0.25f), 0.25f);
    EXPECT_EQ(gameui::ShootingModifierView::displayChance(1.5f), 1.0f);
}

TEST(ShootingModifierView, TankModifierTypesAreNamedAndTheRestUnknown)
{
    struct Case {
        int32_t type;
        const char* name;
    };
    // The names end with type 7, which has the text "COUNT" of its own. Values on either side of
    // the range, such as 8 and -1, must get the unknown text and not index past the names.
    for (const Case& c : { Case { 0, "PartialCover" }, Case { 6, "CoverFromHills" }, Case { 7, "COUNT" },
             Case { 8, "[Unknown TankModifierType]" }, Case { 1000, "[Unknown TankModifierType]" },
             Case { -1, "[Unknown TankModifierType]" } }) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(gameui::TankShootingModifierRows::typeName(c.type), c.name);
    }
}

TEST(ShootingModifierView, ATranslationWithOtherConversionsIsNotUsedAndWarnedOnce)
{
    const auto bytes = t2d::utils::readBinaryFile(testsupport::fixturePath("gameui/analysis-wrong-conversions.po").string());
    ASSERT_TRUE(bytes.has_value());
    t2d::utils::TranslationTable table;
    t2d::utils::parseTranslations(bytes->data(), bytes->size(), table);
    // The four entries are the four cases below, which look their translations up with at().
    ASSERT_EQ(table.size(), 4u);
    struct Case {
        const char* id;
        bool braces;
        bool used;
    };
    // Three translations change the conversions and must give way to the original text, which is
    // also the look-up id. Only the last one keeps them and is used.
    for (const Case& c : { Case { "%i attacks, each with", false, false }, Case { "{} attacks, each with", true, false },
             Case { "{:.0f}% chance of success", true, false }, Case { "%.0f%% chance of success", false, true } }) {
        SCOPED_TRACE(c.id);
        const char* translation = table.at(c.id).c_str();
        testsupport::LogCapture log;
        // Asked twice, because the choice must be the same each time while the warning comes only
        // with the first.
        for (int i = 0; i < 2; ++i) {
            const char* chosen = gameui::chooseAnalysisFormat(c.id, translation, c.braces);
            EXPECT_STREQ(chosen, c.used ? translation : c.id);
        }
        const auto lines = log.lines();
        const long warnings = std::count_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.find("has other conversions") != std::string::npos; });
        EXPECT_EQ(warnings, c.used ? 0 : 1);
    }
    // A matching brace translation is used.
    EXPECT_STREQ(gameui::chooseAnalysisFormat("{} attacks, each with", "{} Angriffe", true), "{} Angriffe");
    // A lone opening brace is no valid format, so the original is kept.
    EXPECT_STREQ(gameui::chooseBraceFormatTranslation("{} a", "b {"), "{} a");
    // Doubled braces are literal text and do not count as conversions. Both strings hold one real
    // "{}", so the translation is used although it stands elsewhere.
    EXPECT_STREQ(gameui::chooseBraceFormatTranslation("{{x}} {}", "{} {{y}}"), "{} {{y}}");
}
