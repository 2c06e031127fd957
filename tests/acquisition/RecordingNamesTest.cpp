/*
 * Checks that recording file names are read into numeric keys and that a folder's recordings are
 * listed by those keys, not by text order. Files whose names do not parse are left out of the
 * listing.
 */
#include "RecordingNames.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

TEST(RecordingNames, NamesTheRecorderGivesAreReadAndOthersRefused) {
    using Key = RecordingNameKey;
    // A name without a counter suffix reads as counter 1, while a suffix such as "_17" fills the
    // last field.
    EXPECT_EQ(ParseRecordingName("2014.3.7_9.5.0.dat"), (Key{2014, 3, 7, 9, 5, 0, 1}));
    EXPECT_EQ(ParseRecordingName("2026.12.14_23.59.58_17.dat"),
              (Key{2026, 12, 14, 23, 59, 58, 17}));
    // Refused: a wrong extension or separator, a missing seconds field, a suffix that is empty,
    // "_1" or doubled, text before or after the stamp, and a ten-digit year.
    for (const char* szName :
         {"2014.3.7_9.5.0.lines", "2014.3.7_9.5.dat", "2014.3.7_9.5.0_.dat", "2014.3.7_9.5.0_1.dat",
          "2014.3.7_9.5.0_2_3.dat", "2014.3.7-9.5.0.dat", ".dat", "a2014.3.7_9.5.0.dat",
          "2014.3.7_9.5.0x.dat", "1234567890.3.7_9.5.0.dat", "Vazi_ZADOZAV.ini"}) {
        EXPECT_FALSE(ParseRecordingName(szName).has_value()) << szName;
    }
}

TEST(RecordingNames, FolderIsListedInTheOrderTheFilesWereBegun) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    // Created out of order; text order would put "_10" before "_2" and "9.59" after "10.0".
    const char* szNames[] = {"2026.1.2_10.0.0.dat", "2026.1.2_9.59.59_10.dat", "notes.txt",
                             "2026.1.2_9.59.59_2.dat", "2026.1.2_9.59.59.dat"};
    for (const char* szName : szNames)
        std::ofstream(folder / szName) << "x";
    std::vector<std::string> names;
    for (const fs::path& path : RecordingsInWrittenOrder(folder))
        names.push_back(path.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"2026.1.2_9.59.59.dat", "2026.1.2_9.59.59_2.dat",
                                               "2026.1.2_9.59.59_10.dat", "2026.1.2_10.0.0.dat"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(RecordingsInWrittenOrder(folder / "missing").empty());
}
