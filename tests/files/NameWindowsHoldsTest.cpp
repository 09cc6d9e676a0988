// The names a tree from another system may bring that Windows programs could not open,
// rename or delete once made: never made, on any system's build, by the same rule.
#include <gtest/gtest.h>

#include <string>

#include "files/FileNames.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

TEST(NameWindowsHolds, RefusesWhatWindowsProgramsCannotOpen) {
    struct Case {
        const char16_t* name;
        bool held;
    };
    const Case cases[] = {
        {u"report.txt", true},  {u"Отчёт за год.doc", true},
        {u".hidden", true},     {u"a..b", true},
        {u"console.txt", true},  // a device name only as the whole stem
        {u"com10", true},       {u"com0", true},
        {u"lpt", true},         {u"a?b", false},
        {u"a*b", false},        {u"a:b", false},
        {u"a<b>", false},       {u"a\"b", false},
        {u"a|b", false},        {u"a\\b", false},
        {u"a\tb", false},       {u"name.", false},
        {u"name ", false},      {u"name.txt.", false},
        {u"CON", false},        {u"con.txt", false},
        {u"Nul.tar.gz", false}, {u"aux ", false},
        {u"PRN .txt", false},   {u"COM1", false},
        {u"lpt9.log", false},   {u"COM\u00B9", false},
        {u"conin$", false},     {u"CONOUT$.txt", false},
        {u".", false},          {u"..", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameWindowsHolds(c.name), c.held) << Utf16ToUtf8(c.name);
    }
}

}  // namespace
}  // namespace kelmora::testing
