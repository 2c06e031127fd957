/*
 * Checks JsonValue's writer and ParseJson against each other. Each value must serialize to a fixed
 * text, and that text, parsed and written again, must give the same bytes. Signed and unsigned
 * integers keep their own readings, and text stays UTF-8, with each byte that is not UTF-8 turned
 * into a replacement character. Malformed input must be refused with an error that names its byte
 * position.
 */
#include "JsonValue.h"

#include <gtest/gtest.h>

TEST(JsonValue, WrittenValuesReadBackAsWritten) {
    // Built by chaining Add and Push, so the nested case checks that an object holding an array
    // holding an object is written compactly, without spaces.
    JsonValue nested = JsonValue::Object();
    nested.Add("registers", JsonValue::Array().Push(JsonValue::Object().Add("address", "0x40")));
    const struct {
        JsonValue value;
        const char* szJson;
    } cases[] = {
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(-17), "-17"},
        {JsonValue(uint64_t{18446744073709551615u}), "18446744073709551615"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(1.0 / 0.0), "null"},
        {JsonValue("say \"hi\"\\\n\t\x01"), R"("say \"hi\"\\\n\t\u0001")"},
        {JsonValue("25 \xC2\xB0"
                   "C"),
         "\"25 \xC2\xB0"
         "C\""},
        {JsonValue(std::wstring(L"25 \u00B0"
                                "C")),
         "\"25 \xC2\xB0"
         "C\""},
        // Bytes that are no UTF-8 (a code page's degree sign, a cut sequence).
        {JsonValue("25 \xB0"
                   "C \xE2\x82"),
         "\"25 \xEF\xBF\xBD"
         "C \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {nested, R"({"registers":[{"address":"0x40"}]})"},
    };
    // Infinity is written as null, so a non-finite double comes back as null and not as a number.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.Serialize(), c.szJson);
        // The expected text is parsed, not the value's own output, so the reader is checked on its
        // own; ASSERT ends the case before a refused parse is dereferenced.
        const std::optional<JsonValue> back = ParseJson(c.szJson);
        ASSERT_TRUE(back.has_value()) << c.szJson;
        EXPECT_EQ(back->Serialize(), c.szJson);
    }
    // The largest uint64 survives a parse unsigned; -3 reads as signed but has no unsigned
    // reading, and neither has 1.5.
    EXPECT_EQ(ParseJson("18446744073709551615")->AsUnsigned(), 18446744073709551615u);
    EXPECT_EQ(ParseJson("-3")->AsSigned(), -3);
    EXPECT_FALSE(ParseJson("-3")->AsUnsigned().has_value());
    EXPECT_FALSE(ParseJson("1.5")->AsUnsigned().has_value());
    EXPECT_EQ(ParseJson(R"("\u00e9\ud83d\ude00")")->Text(), "\xC3\xA9\xF0\x9F\x98\x80");
    // A byte that is no UTF-8 reads as it would be written: the rest of the text stays.
    EXPECT_EQ(ParseJson("\"25 \xB0"
                        "C\"")
                  ->Text(),
              "25 \xEF\xBF\xBD"
              "C");
}

TEST(JsonValue, WhatIsNoJsonIsRefusedWithItsPlace) {
    // 65 nested arrays are refused while 64 are accepted below, so the depth limit lies exactly
    // between them.
    const std::string strDeep = std::string(65, '[') + std::string(65, ']');
    for (const std::string& strText :
         {std::string(""), std::string("{"), std::string(R"({"a":1,})"), std::string("[1,]"),
          std::string("01"), std::string("1."), std::string("+1"), std::string("-"),
          std::string(R"("\x")"), std::string(R"("\ud800")"), std::string(R"("\udc00x")"),
          std::string("\"a\nb\""), std::string(R"("open)"), std::string("tru"),
          std::string("{} {}"), std::string(R"({"a" 1})"), strDeep}) {
        std::string strError;
        EXPECT_FALSE(ParseJson(strText, &strError).has_value()) << strText;
        EXPECT_NE(strError.find("at byte"), std::string::npos) << strText;
    }
    EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']')).has_value());
    std::string strError;
    // An exponent beyond the range of double gets its own message, with no byte position in it.
    EXPECT_FALSE(ParseJson("1e400", &strError).has_value());
    EXPECT_EQ(strError, "number overflow parsing '1e400'");
}
