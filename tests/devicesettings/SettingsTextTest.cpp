/*
 * Checks that SettingsToText and ParseSettingsText round-trip, that the reader accepts the
 * documented layout, that faults are refused with their line numbers, and the JSON form. The text
 * has [File], [Display], [Device] and [Registers] sections of key = value lines. A failed parse
 * leaves the target untouched, and the expected line numbers depend on the writer's layout of
 * Unusual(). Brightness is stored as an exponent and written as its power of two.
 */
#include "DeviceSettings.h"

#include <gtest/gtest.h>

namespace {

// Every setting away from its default, so that a field the writer or the
// reader forgets shows.
DeviceSettings Unusual() {
    // Every field differs from its default. nBrightness 8 is written as 256, and the registers are
    // in unsorted order, including 0x30 and 0xFF, the ends of the allowed range.
    DeviceSettings s;
    s.nPixelMode = 0;
    s.nInterfaceSpeed = 1;
    s.nInterfaceStyle = 1;
    s.nMuxControl = 1;
    s.nGain = 1;
    s.nDtoAConverter = 4095;
    s.nPotentiometer1 = 1;
    s.nPotentiometer2 = 1023;
    s.nPixelClockDivider = 511;
    s.nIntegrationTime = 4294967295u;
    s.nBrightness = 8;
    s.nDisplaySize = 2;
    s.nRenderingTime = 2000;
    s.nFetchMode = 0;
    s.registers = {{0x40, 0x64}, {0x30, 0x00}, {0xFF, 0xAB}};
    return s;
}

std::string Replace(std::string strText, const std::string& strOld, const std::string& strNew) {
    const size_t nAt = strText.find(strOld);
    // A case whose text lacks strOld fails here, instead of testing unchanged text.
    EXPECT_NE(nAt, std::string::npos) << strOld;
    return nAt == std::string::npos ? strText : strText.replace(nAt, strOld.size(), strNew);
}

} // namespace

TEST(SettingsText, WrittenAndReadBackEqual) {
    for (const DeviceSettings& original : {DeviceSettings{}, Unusual()}) {
        // As written, and as an editor that marks its UTF-8 saves it.
        for (const char* szMark : {"", "\xEF\xBB\xBF"}) {
            DeviceSettings read;
            // The opposite of the original's gain, so the parse has to overwrite it.
            read.nGain = 1 - original.nGain;
            std::string strError;
            ASSERT_TRUE(ParseSettingsText(szMark + SettingsToText(original), read, strError))
                << strError;
            EXPECT_EQ(read, original);
        }
    }
}

TEST(SettingsText, TheFileReadsAsDocumented) {
    // Shows what the reader tolerates: ';' and '#' comments, CRLF endings, spaces or none around
    // '=', leading spaces or tabs, and register addresses and values with or without 0x.
    const std::string strText =
        "; a comment\n"
        "[File]\r\nversion=1\n"
        "[Display]\n brightness = 16\ndisplay_width=256\n"
        "rendering_time = 30\nfetch_mode = image_by_image\n"
        "[Device]\n\tpixel_mode = 256\ninterface_speed = high\n"
        "interface_style = sequential\nmux_control = inverted\ngain = high\n"
        "dtoa_converter = 7\npotentiometer_1 = 8\npotentiometer_2 = 9\n"
        "pixel_clock_divider = 10\nintegration_time = 3000000000\n"
        "# registers in the operator's order\n"
        "[Registers]\n0x41 = 0x01\n40 = ff\n";
    DeviceSettings s;
    std::string strError;
    ASSERT_TRUE(ParseSettingsText(strText, s, strError)) << strError;
    // "brightness = 16" is stored as its exponent, 4.
    EXPECT_EQ(s.nBrightness, 4);
    EXPECT_EQ(s.nDisplaySize, 1);
    EXPECT_EQ(s.nRenderingTime, 30);
    EXPECT_EQ(s.nFetchMode, 0);
    EXPECT_EQ(s.nPixelMode, 0);
    EXPECT_EQ(s.nInterfaceSpeed, 1);
    EXPECT_EQ(s.nMuxControl, 1);
    EXPECT_EQ(s.nIntegrationTime, 3000000000u);
    // Registers keep the file's order; "40 = ff" is 0x40 set to 0xFF.
    EXPECT_EQ(s.registers, (std::vector<RegisterSetting>{{0x41, 0x01}, {0x40, 0xFF}}));
}

TEST(SettingsText, FaultsRefusedWithTheirLineAndNothingChanged) {
    const std::string strGood = SettingsToText(Unusual());
    const struct {
        const char* szCase;
        std::string strText;
        const char* szMessage;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"blank", "\n\n", "the key 'version' is missing from [File]: not a settings file"},
        {"UTF-16", std::string("\xFF\xFE[\0F\0", 6),
         "the file is UTF-16 text (it begins with a UTF-16 byte-order mark): save it as UTF-8"},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0",
                     9) +
             strGood,
         "line 1: not a line of text (the file is damaged)"},
        {"cut short", strGood.substr(0, strGood.find("potentiometer_2")),
         "the key 'potentiometer_2' is missing from [Device]"},
        {"later format",
         Replace(Replace(strGood, "version = 1", "version = 2"), "gain = high", "gain: { high }"),
         "the file is settings format 2, from a later version of the program; this one reads "
         "format 1 and older"},
        {"version not a number", Replace(strGood, "version = 1", "version = one"),
         "line 5: version must be a number from 1 to 1, not 'one'"},
        {"unknown key", Replace(strGood, "gain = high", "gian = high"),
         "line 12: unknown key 'gian' in [Device]"},
        {"unknown section", Replace(strGood, "[Display]", "[Screen]"),
         "line 19: unknown section [Screen]"},
        {"no key = value", Replace(strGood, "gain = high", "gain high"),
         "line 12: 'gain high' is neither a [section] nor key = value"},
        {"key twice", Replace(strGood, "gain = high", "gain = high\ngain = low"),
         "line 13: 'gain' is given twice (first on line 12)"},
        {"not a choice", Replace(strGood, "gain = high", "gain = medium"),
         "line 12: gain must be low or high, not 'medium'"},
        {"out of range", Replace(strGood, "potentiometer_2 = 1023", "potentiometer_2 = 1024"),
         "line 15: potentiometer_2 must be 0 to 1023, not '1024'"},
        {"negative", Replace(strGood, "pixel_clock_divider = 511", "pixel_clock_divider = -1"),
         "line 16: pixel_clock_divider must be 0 to 511, not '-1'"},
        {"off the step", Replace(strGood, "rendering_time = 2000", "rendering_time = 25"),
         "line 22: rendering_time must be 20 to 2000 in steps of 10, not '25'"},
        {"brightness not a power of two", Replace(strGood, "brightness = 256", "brightness = 3"),
         "line 20: brightness must be 1, 2, 4, 8, 16, 32, 64, 128 or 256, not '3'"},
        {"register in the status block", Replace(strGood, "0x30 = 0x00", "0x05 = 0x00"),
         "line 27: register 0x05 is in the status block 0x00 to 0x2F: set it by its name"},
        {"register twice", Replace(strGood, "0x30 = 0x00", "0x40 = 0x00"),
         "line 27: register 0x40 is given twice (first on line 26)"},
        {"register value too large", Replace(strGood, "0x30 = 0x00", "0x30 = 0x100"),
         "line 27: register 0x30: value '0x100' is no hexadecimal number from 0x00 to 0xFF"},
        {"register address not hexadecimal", Replace(strGood, "0x30 = 0x00", "gain = 0x00"),
         "line 27: register address 'gain' is no hexadecimal number from 0x30 to 0xFF"},
    };
    for (const auto& c : cases) {
        // Compared with the defaults afterwards, which proves that a failed parse changed nothing.
        DeviceSettings settings; // defaults, which no case holds
        std::string strError;
        EXPECT_FALSE(ParseSettingsText(c.strText, settings, strError)) << c.szCase;
        EXPECT_EQ(strError, c.szMessage) << c.szCase;
        EXPECT_EQ(settings, DeviceSettings{}) << c.szCase;
    }
}

TEST(SettingsText, AsOneJsonObject) {
    DeviceSettings s;
    s.registers = {{0x40, 0x64}};
    // Choices come out as strings, numbers as numbers, and register addresses and values as "0x"
    // hex strings, in the writer's field order.
    EXPECT_EQ(SettingsAsJsonObject(s).Serialize(),
              "{\"pixel_mode\":\"512\",\"interface_speed\":\"normal\","
              "\"interface_style\":\"sequential\",\"mux_control\":\"normal\",\"gain\":\"low\","
              "\"dtoa_converter\":90,\"potentiometer_1\":209,\"potentiometer_2\":217,"
              "\"pixel_clock_divider\":10,\"integration_time\":825,\"brightness\":\"1\","
              "\"display_width\":\"auto\",\"rendering_time\":200,"
              "\"fetch_mode\":\"all_ready_data\","
              "\"registers\":[{\"address\":\"0x40\",\"value\":\"0x64\"}]}");
}
