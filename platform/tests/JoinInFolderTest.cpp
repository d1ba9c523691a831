// File names from outside stay inside the folder they are joined to.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace {

// Checks that a name from outside either lands below the folder it is joined to or is refused. The
// first test gives the exact path for each accepted name; the second expects EINVAL and an output
// string left as it was.
TEST(JoinInFolder, NamesThatStayInsideAreJoined) {
    // Only the name is tidied: its backslashes become slashes, and "." and empty parts drop out,
    // so "a/./b//c.txt" becomes "a/b/c.txt". The folder keeps its own spelling.
    const struct {
        AnsiString Folder, Name, Path;
    } cases[] = {
        {"/data/in", "order.xml", "/data/in/order.xml"},
        {"/data/in/", "order.xml", "/data/in/order.xml"},
        {"C:\\Exchange\\In\\", "a\\b.xml", "C:\\Exchange\\In/a/b.xml"},
        {"/data", "a/./b//c.txt", "/data/a/b/c.txt"},
        {"/data", "..x", "/data/..x"},
        {"/data", "x..", "/data/x.."},
        {"/data", "ab:c", "/data/ab:c"},
        {"/", "top.txt", "/top.txt"},
        {"", "here.txt", "here.txt"},
        {"/data", Ansi("Zamówienie 7.xml"), "/data/" + Ansi("Zamówienie 7.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder + " + " + c.Name);
        AnsiString path = "untouched";
        ASSERT_TRUE(JoinInFolder(c.Folder, c.Name, path));
        EXPECT_EQ(path, c.Path);
    }
    // The joined path meets the system the usual way.
    AnsiString path;
    ASSERT_TRUE(JoinInFolder("C:\\Exchange", "a\\b.xml", path));
    EXPECT_EQ(SystemPath(path), "/Exchange/a/b.xml");
}

TEST(JoinInFolder, NamesThatLeaveTheFolderAreRefused) {
    // Any ".." part is refused, even in "a\..\b", which would end up inside. The last name needs
    // its length to carry the zero byte.
    const AnsiString names[] = {
        "",         ".",    "./",          "\\\\", "..",    "../x", "a/../../x",
        "a\\..\\b", "a/..", "/etc/passwd", "\\x",  "C:\\x", "c:x",  AnsiString("a\0b", 3),
    };
    for (const AnsiString& name : names) {
        SCOPED_TRACE(name);
        AnsiString path = "untouched";
        errno = 0;
        EXPECT_FALSE(JoinInFolder("/data", name, path));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(path, "untouched");
    }
}

}  // namespace
