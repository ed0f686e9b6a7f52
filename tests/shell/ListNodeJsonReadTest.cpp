/*
 * Holds readStoredLists, the direct reader of the stored lists, against slower but simpler
 * references. The first test reads odd texts both directly and by way of a parsed document, and
 * compares the nodes, written back as text, and the kinds of loss reported. The second covers
 * values nested too deeply for a document, which must come back byte for byte. The third compares
 * decimals with from_chars, bit by bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/model/ListNodeJson.hpp"
#include "support/LossKinds.hpp"

namespace quillet {
namespace {

// The stored lists as the general reader reads them: a document of the whole text, then nodes.
std::optional<std::vector<ListNodePtr>> readGenerally(const std::string& text, ReadLosses& losses) {
    // Collects what the parser had to mend in the text, to be passed on as losses below.
    JsonRepairs repairs;
    const auto parsed = parseJson(text, &repairs);
    // The stored form is an object with an array under "value"; a text of another shape gives
    // nothing rather than an empty list.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto value = parsed->find("value");
    if (value == parsed->end() || !value->is_array()) return std::nullopt;
    // Added after the shape checks, so a text that gives no nodes reports no losses either.
    losses.add(repairs);
    // "value" is known to be there, so a size above 1 means fields beside it.
    // {"version":2,"value":[],"more":{}} has size 3, while "value" written twice still has size 1.
    losses.otherFields = parsed->size() > 1;
    return nodesFromJson(*value, &losses);
}

// Wraps the number 1 in the given number of arrays: deepArrays(2) is [[1]].
std::string deepArrays(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + "1" +
           std::string(static_cast<std::size_t>(levels), ']');
}

struct OddText {
    // Shown through SCOPED_TRACE, so a failure names its row.
    const char* what;
    std::string text;
    // A document keeps only the last of two fields of one name, so the general reader cannot
    // tell that there were two; the direct reader tells it.
    bool repeated = false;
};

// Texts where a reader made for speed could part from the general reader: both must give the
// same nodes and tell the same losses (or both give nothing).
TEST(StoredListsReading, OddTextsReadAsTheGeneralReaderReadsThem) {
    const OddText cases[] = {
        {"bad byte in a text", "{\"value\":[{\"text\":\"a\xC3(b\"}]}"},
        {"bad byte in a name", "{\"value\":[{\"te\xFFxt\":\"a\"}]}"},
        {"overlong and surrogate bytes",
         "{\"value\":[{\"text\":\"\xC0\xAF \xED\xA0\x80\",\"x\":[\"\xF5\"]}]}"},
        {"cut sequence at the end of a text", "{\"value\":[{\"text\":\"\xE2\x82\"}]}"},
        {"bad byte outside the lists", "{\"value\":[],\"note\":\"\xFE\"}"},
        {"lone high half", R"({"value":[{"text":"a\ud800"}]})"},
        {"lone low half", R"({"value":[{"text":"\udc00b"}]})"},
        {"high half before a letter", R"({"value":[{"text":"\ud800\u0041"}]})"},
        {"two high halves then a low", R"({"value":[{"type":"\ud800\ud800\udc00"}]})"},
        {"lone half in a name", R"({"value":[{"\ud800":1,"text":"a"}]})"},
        {"lone half in a number's text",
         R"({"value":[{"numbers":[{"value":"1","text1":"\udbff","text2":"","x":0,"y":0,"width":0,"height":0,"scale":1}]}]})"},
        {"lone half in an unknown field", R"({"value":[{"tags":["\udfff",{"k":"\ud800"}]}]})"},
        {"lone half beside the lists", R"({"note":"\ud800","value":[]})"},
        {"escapes of every kind", R"({"value":[{"text":"\"\\\/\b\f\n\r\t\u0000\u00e9\u20ac\ud83d\ude00"}]})"},
        {"escaped name of a stored field", R"({"value":[{"te\u0078t":"a","\u0063olor":2}]})"},
        {"a text twice", R"({"value":[{"text":"first","text":"last"}]})", true},
        {"a colour twice", R"({"value":[{"color":9,"color":3}]})", true},
        {"data twice", R"({"value":[{"data":[{"text":"a"}],"data":[{"text":"b"}]}]})", true},
        {"an unknown field twice", R"({"value":[{"tag":1,"tag":[2]}]})", true},
        {"the lists twice", R"({"value":[{"text":"a"}],"value":[{"text":"b"}]})", true},
        {"numbers twice", R"({"value":[{"numbers":[],"numbers":[{"value":"2"}]}]})", true},
        {"a repeated name inside a number", R"({"value":[{"numbers":[{"value":"1","value":"2"}]}]})"},
        {"numbers where texts go",
         R"({"value":[{"text":5,"type":1,"name":true,"date":20261223,"id":1.5},{"date":-3,"id":-7}]})"},
        {"texts where numbers go",
         R"({"value":[{"color":"3","completed":"1","scroll":"4","timer":"6","completedDate":"1","hasNumbers":"true"}]})"},
        {"other kinds where numbers go",
         R"({"value":[{"color":null,"completed":true,"scroll":[],"timer":{},"completedDate":false,"hasNumbers":0}]})"},
        {"huge numbers",
         R"({"value":[{"id":123456789012345678901,"completed":1e400,"color":1e2,"scroll":1e308,"timer":99999999999999999999,"completedDate":1.7976931348623157e308}]})"},
        {"ids at the edges",
         R"({"value":[{"id":9223372036854775807},{"id":-9223372036854775808},{"id":9223372036854775808},{"id":9000000000000000}]})"},
        {"tiny and subnormal numbers",
         R"({"value":[{"completedDate":1e-320,"scroll":0.000001,"numbers":[{"value":"1","text1":"","text2":"","x":5e-324,"y":1e-7,"width":0.1,"height":0.2,"scale":0.3}]}]})"},
        {"minus zero",
         R"({"value":[{"completed":-0,"scroll":-0,"color":-0,"id":-0,"completedDate":-0.0,"timer":-0,"numbers":[{"value":"1","text1":"","text2":"","x":-0,"y":-0.0,"width":0,"height":0,"scale":1}]}]})"},
        {"exponents",
         R"({"value":[{"completedDate":1.5e9,"scroll":2E2,"id":1e3,"completed":1e0,"color":5E0,"timer":6e+1}]})"},
        {"long fractions",
         R"({"value":[{"completedDate":1766500000.123456789012345678901,"scroll":0.1000000000000000055511151231257827}]})"},
        {"negative and fractional",
         R"({"value":[{"completed":-1,"completed":2.5,"color":2.5,"timer":-1,"scroll":-0.5}]})"},
        {"unknown fields kept in order",
         R"({"value":[{"z":1,"text":"a","y":[1,{"b":null}],"x":{"k":"v"},"w":"s"}]})"},
        {"unknown fields beside the lists", R"({"version":2,"value":[{"text":"a"}],"more":{"a":[]}})"},
        {"empty arrays", R"({"value":[{"data":[]},{"numbers":[]},{"data":[{"data":[]}]},{"tags":[]},{}]})"},
        {"entries of the lists that are not records",
         R"({"value":[[],[1],"a",1,null,true,{"text":"kept"}]})"},
        {"data that is not an array", R"({"value":[{"data":{"text":"x"}},{"data":"x"},{"data":null}]})"},
        {"numbers of odd shapes",
         R"({"value":[{"numbers":[{"value":7}]},{"numbers":[{"value":-1}]},{"numbers":[{"value":"1"},{"value":"2"},{"value":"3"}]},{"numbers":[1,"x",{}]},{"numbers":[{"value":"1","extra":1}]},{"numbers":[{"text1":"no value"}]},{"numbers":[{"value":"1","x":"a","text1":2,"scale":null}]},{"numbers":{"value":"1"}}]})"},
        {"numbers written with spaces",
         R"({"value":[{"numbers":[ {"value":"1", "text1":"a","text2":"b","x":1,"y":2,"width":3,"height":4,"scale":1} ]}]})"},
        {"numbers out of order",
         R"({"value":[{"numbers":[{"text1":"a","value":"1","text2":"b","x":1,"y":2,"width":3,"height":4,"scale":1}]}]})"},
        {"white space everywhere",
         " \n\t{ \"value\" : [ { \"text\" : \"a\" , \"color\" : 2 , \"data\" : [ ] } ] }\r\n "},
        {"types of every kind",
         R"({"value":[{"type":"group"},{"type":"checkbox"},{"type":"note"},{"type":""}]})"},
        {"a byte order mark", "\xEF\xBB\xBF{\"value\":[{\"text\":\"a\"}]}"},
        {"a text too deep for a document, beside the lists",
         R"({"value":[],"deep":)" + deepArrays(300) + "}"},
        // Texts that are not JSON read as nothing, by both.
        {"not JSON", "nope"},
        {"empty", ""},
        {"only a mark", "\xEF\xBB\xBF"},
        {"cut short", R"({"value":[{"text":"a"})"},
        {"cut inside a text", R"({"value":[{"text":"a)"},
        {"a missing comma", R"({"value":[{"text":"a" "b":1}]})"},
        {"a stray word", R"({"value":[{"text":tru}]})"},
        {"a bare word in an unknown field", R"({"value":[{"x":nul}]})"},
        {"a bad number", R"({"value":[{"color":007}]})"},
        {"a plus sign", R"({"value":[{"color":+1}]})"},
        {"a bad escape", R"({"value":[{"text":"\x41"}]})"},
        {"a cut escape", R"({"value":[{"text":"\u12"}]})"},
        {"a control character in a text", "{\"value\":[{\"text\":\"a\x01\"}]}"},
        {"a mismatched bracket", R"({"value":[{"text":"a","tags":[1,2}]})"},
        {"a bracket too many in an unknown field", R"({"value":[{"tags":[1,2]]}]})"},
        {"a trailing comma", R"({"value":[{"text":"a"},]})"},
        {"trailing garbage", R"({"value":[]}x)"},
        {"a second value", R"({"value":[]} {})"},
        {"a brace too many", R"({"value":[]}})"},
        {"lists that are not an array", R"({"value":{"text":"a"}})"},
        {"lists that are null", R"({"value":null})"},
        {"no lists", R"({"other":[]})"},
        {"an array at the top", R"([{"value":[]}])"},
        {"a text at the top", R"("value")"},
    };
    for (const OddText& c : cases) {
        SCOPED_TRACE(c.what);
        ListsReading direct;
        const auto read = readStoredLists(c.text, &direct);
        ReadLosses general;
        const auto expected = readGenerally(c.text, general);
        // Both readers must agree on whether the text can be read at all, before the results are
        // dereferenced.
        ASSERT_EQ(read.has_value(), expected.has_value());
        // Both gave nothing, so there is nothing further to compare in this row.
        if (!read) continue;
        // Comparing the text written back covers each field that would be stored, without a
        // field-by-field comparison of the trees.
        EXPECT_EQ(nodesToJsonText(*read), nodesToJsonText(*expected));
        // The general reader cannot see a repeated name, so its losses take this from the row;
        // otherwise the marked rows would differ from the direct reader's report.
        general.repeated = c.repeated;
        EXPECT_EQ(lossKinds(direct.losses), lossKinds(general));
        // The string overload, which reads the caller's text where it lies, reads the same.
        std::string text = c.text;
        ListsReading inPlace;
        // text is a copy that could be written to, so the last check of the loop can show that
        // reading left the caller's bytes alone.
        const auto again = readStoredLists(text, &inPlace);
        ASSERT_TRUE(again);
        EXPECT_EQ(nodesToJsonText(*again), nodesToJsonText(*read));
        EXPECT_EQ(lossKinds(inPlace.losses), lossKinds(direct.losses));
        EXPECT_EQ(text, c.text);
    }
}

// Where a document would cut a value short, the direct reader keeps it as text instead, so
// that what was stored is written back whole.
TEST(StoredListsReading, WhatADocumentCutsShortIsKeptWhole) {
    // Builds one list with 40 levels below it, each opening an object and its data array. The
    // innermost node holds a lone surrogate half, which would be mended and reported as a loss if
    // it were parsed.
    std::string deepLists = R"({"text":"top","data":[)";
    for (int i = 0; i < 40; ++i) deepLists += R"({"text":"level","data":[)";
    deepLists += R"({"text":"\ud800"})";  // below what the tree shows: kept as it was, not read
    // Each pass closes the array and object of one level; the line after the loop closes those of
    // the top node.
    for (int i = 0; i < 40; ++i) deepLists += "]}";
    deepLists += "]}";
    // Three places where depth can occur: an unknown field, the nested lists themselves, and the
    // numbers field holding something that is not a list of numbers.
    const std::string cases[] = {
        R"({"value":[{"text":"a","color":2,"tags":)" + deepArrays(300) + "}]}",
        R"({"value":[)" + deepLists + "]}",
        R"({"value":[{"numbers":)" + deepArrays(400) + "}]}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        ListsReading reading;
        const auto read = readStoredLists(text, &reading);
        ASSERT_TRUE(read);
        // Makes sure that the result came from the direct reader, since the general one goes
        // through a document that would cut the value.
        EXPECT_TRUE(reading.readDirectly);
        EXPECT_EQ(lossKinds(reading.losses), "");
        // Compares byte for byte, so a new case must be spelled just as the writer spells it: no
        // spaces, and the fields in the writer's order.
        EXPECT_EQ("{\"value\":" + nodesToJsonText(*read) + "}", text);
    }
}

// Plain decimals are read without the general number reader: each must come out as the double
// nearest it, bit for bit what from_chars gives, at every count of digits either side of the point.
TEST(StoredListsReading, PlainDecimalsReadAsTheNearestDouble) {
    // The fixed seed gives the same decimals on each run, so a failure can be repeated. Plain
    // remainders are used below because the standard distributions may differ between libraries.
    std::mt19937_64 rng(7);
    // Chosen edges: 0.1 and 0.3 have no exact double, -0.0 differs from 0.0 in its sign alone, and
    // 9007199254740993.5 lies above 2^53, where neighbouring doubles are 2 apart, so it must round
    // to 9007199254740994.
    std::vector<std::string> decimals = {"0.1", "0.3", "-0.0", "0.0", "1766500000.25", "999999999999999",
                                         "0.000000000000001", "123456789012345.6", "9007199254740993.5"};
    for (int i = 0; i < 4000; ++i) {
        // Gives 1 to 15 digits before the point and 0 to 15 after it, so up to 30 in all, many
        // more than a double can hold exactly.
        const int intDigits = 1 + static_cast<int>(rng() % 15), fracDigits = static_cast<int>(rng() % 16);
        std::string d = rng() % 4 ? "" : "-";
        // The first digit is 1 to 9, because JSON allows no leading zero in a longer number; the
        // loop therefore starts at 1.
        d += std::to_string(1 + rng() % 9);
        for (int k = 1; k < intDigits; ++k) d += static_cast<char>('0' + rng() % 10);
        // JSON wants a digit after the point, so a number without a fraction gets no point. Three
        // digits before and two after give something like -407.25.
        if (fracDigits) d += ".";
        for (int k = 0; k < fracDigits; ++k) d += static_cast<char>('0' + rng() % 10);
        decimals.push_back(d);
    }
    // All decimals go into one text, one node each, so node i belongs to decimal i.
    std::string text = R"({"value":[)";
    for (std::size_t i = 0; i < decimals.size(); ++i)
        text += (i ? "," : "") + std::string(R"({"completedDate":)") + decimals[i] + "}";
    text += "]}";
    const auto read = readStoredLists(text);
    ASSERT_TRUE(read);
    // The loop below indexes the nodes by the decimals' positions, so the counts must match first.
    ASSERT_EQ(read->size(), decimals.size());
    for (std::size_t i = 0; i < decimals.size(); ++i) {
        double expected = 0;
        // from_chars rounds to the nearest double and takes the leading minus, which makes it the
        // reference here.
        std::from_chars(decimals[i].data(), decimals[i].data() + decimals[i].size(), expected);
        ASSERT_TRUE((*read)[i]->completedDate) << decimals[i];
        // Compares the bits because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*(*read)[i]->completedDate), std::bit_cast<std::uint64_t>(expected))
            << decimals[i];
    }
}

}  // namespace
}  // namespace quillet
