/*
 * Checks the bytes GdsStreamWriter leaves in a file: the record of a name with an odd length, and
 * the padding up to 2048 bytes.
 */
#include "interchange/GdsStream.h"

#include "InterchangeTestSupport.h"

#include <gtest/gtest.h>


TEST(GdsStreamWriter, PadsNamesAndTheFile) {
    ScratchFolder dir;
    const std::string path = dir.File("w.gds");
    {
        SafeFileWriter f(path);
        ASSERT_TRUE(f.Open());
        GdsStreamWriter w(f);
        w.String(GDS_STRNAME, "via~1");
        w.PadTo2048();
        EXPECT_EQ(w.BytesWritten(), 2048u);
        ASSERT_TRUE(w.Flush());
        ASSERT_TRUE(f.Commit());
    }
    const auto b = FileBytes(path);
    ASSERT_EQ(b.size(), 2048u);
    // Length 10 is four header bytes, five characters and a zero that makes it even.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 10),
              (std::vector<std::uint8_t>{0, 10, 6, 6, 'v', 'i', 'a', '~', '1', 0}));
}
