// A run without a window opens no audio device, says so at info level and warns about
// no sound at all.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(HeadlessSound, TheHeadlessGameOpensNoAudioDeviceAndSaysSoAtInfo)
{
    testsupport::TempDir home;
    testsupport::TempDir tmp;
    std::string out;
    const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string() + "' --headless --frames 10 2>'" + tmp.str()
            + "/stderr'",
        &out);
    const std::string err = testsupport::readFile(tmp.path() / "stderr");
    EXPECT_EQ(status, 0) << out << err;
    EXPECT_NE(out.find(" info : Cannot open audio device.\n"), std::string::npos) << out;
    for (const std::string& text : { out, err }) {
        EXPECT_EQ(text.find(" warning : "), std::string::npos) << text;
        EXPECT_EQ(text.find(" error : "), std::string::npos) << text;
    }
}
