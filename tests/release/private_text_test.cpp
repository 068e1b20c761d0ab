// What the launcher writes for others: the home folder as "~" only where a path begins with it,
// and the login name nowhere.
#include "release/private_text.h"

#include <gtest/gtest.h>

#include <string>

namespace scf {
namespace {

TEST(PrivateText, TheHomeFolderBecomesATildeWhereAPathBeginsWithIt) {
  struct Case {
    const char* text;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/home/anna/Games/a.iso", "/home/anna", "~/Games/a.iso"},
      {"/home/anna", "/home/anna/", "~"},
      {"disc '/home/anna/x' and /home/anna", "/home/anna", "disc '~/x' and ~"},
      {"/home/annabel/x /home/anna.old", "/home/anna", "/home/annabel/x /home/anna.old"},
      {"C:\\Users\\Anna\\Desktop and c:/users/anna/x", "C:\\Users\\Anna", "~\\Desktop and ~/x"},
      {"/etc/a", "/", "/etc/a"},
      {"C:\\a", "C:\\", "C:\\a"},
      {"/home/anna/x", "", "/home/anna/x"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(homeAsTilde(test.text, test.home), test.expected) << test.text;
}

TEST(PrivateText, TheLoginNameAppearsNowhere) {
  EXPECT_EQ(withoutUser("/home/anna/x by Anna at /tmp/anna-1", "/home/anna", "anna"),
            "~/x by <user> at /tmp/<user>-1");
  // A name inside the mark would stay in it: another mark is taken.
  EXPECT_EQ(withoutUser("user at /tmp/user", "/home/user", "user"), "<?> at /tmp/<?>");
  EXPECT_EQ(withoutUser("a<b", "", "<"), "a#b");
  EXPECT_EQ(withoutUser("plain", "", ""), "plain");
}

}  // namespace
}  // namespace scf
