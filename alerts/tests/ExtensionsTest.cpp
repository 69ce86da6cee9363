/*
 * Checks how TExecutableExtension turns a command template and one parameter into a program run,
 * and how TVexaExtensions lists are saved and read. Arguments splits the template into words
 * first, respecting double quotes, and only then puts the parameter into each word, so a parameter
 * with blanks or quotes stays inside its word. Run is checked with small shell scripts that record
 * the arguments they receive: one in a temp folder, and fake programs on the path for a bare name
 * and for xdg-open. The file tests save, reload and copy a list, and check that a damaged file
 * leaves the list as it was.
 */
#include "alerts/Extensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/AdvFactories.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using Args = std::vector<std::string>;

class ExtensionsTest : public ::testing::Test {
 protected:
  // Registration runs once for the suite, before any test makes or reads extensions by class.
  static void SetUpTestSuite() {
    RegisterCoreClasses();
    RegisterExtensionClasses();
  }
};

// A script that writes each of its arguments on a line of "<script>.out"
// (written whole, then renamed, so a reader never sees half of it).
std::string MakeRecorder(const std::string& folder) {
  // Output goes to a .tmp file and is renamed in one step. WaitForText waits only for the file to
  // exist, so it never reads half a list.
  const std::string script = folder + "/record";
  vexatest::WriteScript(script,
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && "
                        "mv \"$0.tmp\" \"$0.out\"\n");
  return script;
}

std::string WaitForText(const std::string& path) {
  // Polls every 5 ms for up to 10 s, then reads whatever is there; if the file is still absent at
  // the deadline, ReadFileText gets the path as is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return vexatest::ReadFileText(path);
}

TEST_F(ExtensionsTest, SplitsTemplateBeforeReplacingParameter) {
  struct TCase {
    std::string Command, Parameter;
    Args Expected;
  } cases[] = {
      {"C:\\Tools\\lookup.exe %1", "jsmith", {"C:\\Tools\\lookup.exe", "jsmith"}},
      {"\"C:\\Program Files\\Look Up\\lookup.exe\" %1",
       "jsmith",
       {"C:\\Program Files\\Look Up\\lookup.exe", "jsmith"}},
      {"\"/opt/my tool\"   -u %1  ", "jsmith", {"/opt/my tool", "-u", "jsmith"}},
      {"notepad", "jsmith", {"notepad"}},
      {"finger %1", "John Smith; rm -rf ~", {"finger", "John Smith; rm -rf ~"}},
      {"tool \"--name=%1 (user)\" %1%1", "a b", {"tool", "--name=a b (user)", "a ba b"}},
      {"tool x%1y", "%1", {"tool", "x%1y"}},
      {"tool \"\" %1", "u", {"tool", "", "u"}},
      {"%1 --help", "prog", {"prog", "--help"}},
      {"\"unclosed %1", "u", {}},
      {"\"\" %1", "u", {}},
      {"", "u", {}},
      {" %1", "u", {}},
  };
  // A %1 inside a quoted word, or repeated within one word, is replaced in place. A parameter that
  // itself reads %1 is not replaced again, and a quoted empty word stays an empty argument. An
  // unclosed quote, an empty template, an empty quoted program or a leading blank yields an empty
  // list.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    auto extension = AdvNew<TExecutableExtension>("Look up", c.Command);
    EXPECT_EQ(extension->Arguments(c.Parameter), c.Expected);
  }
}

TEST_F(ExtensionsTest, RunsProgramWithParameterAsOneLiteralArgument) {
  const std::string folder = vexatest::MakeTempFolder("ext with space");
  const std::string script = MakeRecorder(folder);
  // The parameter carries quotes, command substitution, backticks and shell operators. The
  // recorder shows it arrives unchanged, once as its own argument and twice inside the quoted
  // word. The absent pwned file shows no shell expanded it.
  const std::string parameter = "O'Brien \"Dan\" $(touch pwned) `id` ; & | > x %1 *";
  auto extension =
      AdvNew<TExecutableExtension>("Record", "\"" + script + "\" --user %1 \"in %1 out\"");
  ASSERT_TRUE(extension->Run(parameter));
  EXPECT_EQ(WaitForText(script + ".out"), "--user\n" + parameter + "\nin " + parameter + " out\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ExtensionsTest, ProgramOnPathWithoutArguments) {
  vexatest::ScopedFakeProgram fake("vexa-ext-probe",
                                   "printf '%s' \"$#\" > \"$(dirname \"$0\")/count\"\n");
  // The bare name is found on the path. With no %1 in the template the program gets no arguments,
  // so the count written is 0.
  auto extension = AdvNew<TExecutableExtension>("Probe", "vexa-ext-probe");
  ASSERT_TRUE(extension->Run("ignored"));
  EXPECT_EQ(WaitForText(fake.Folder() + "/count"), "0");
}

TEST_F(ExtensionsTest, MissingProgramOrUnclosedQuoteReturnsFalse) {
  // Run returns false both when the program is missing and when the template cannot be split.
  auto missing = AdvNew<TExecutableExtension>("Missing", "/nonexistent/vexa-tool %1");
  EXPECT_FALSE(missing->Run("u"));
  auto unclosed = AdvNew<TExecutableExtension>("Unclosed", "\"/bin/true %1");
  EXPECT_FALSE(unclosed->Run("u"));
  EXPECT_EQ(unclosed->TypeName(), "Run executable");
}

TEST_F(ExtensionsTest, AddressesAndDocumentsGoToTheDesktopHandler) {
  const std::string out = vexatest::MakeTempFolder("opener") + "/args";
  vexatest::ScopedFakeProgram opener("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + out + "'");
  // The name goes into the address as one encoded value: no extra query
  // parameter, no fragment, no blank.
  auto lookup =
      AdvNew<TExecutableExtension>("Look up", "https://intranet.example/who?u=%1 ignored");
  ASSERT_TRUE(lookup->Run("AT&T #1 bob"));
  EXPECT_EQ(vexatest::ReadFileText(out), "1\nhttps://intranet.example/who?u=AT%26T%20%231%20bob\n");
  // A document (not a program) is opened, whatever the name holds.
  const std::string folder = vexatest::MakeTempFolder("docs with space");
  vexatest::WriteFileText(folder + "/notes.txt", "notes");
  // A quoted path to a text file goes to xdg-open on its own, without the parameter.
  auto notes = AdvNew<TExecutableExtension>("Notes", "\"" + folder + "/notes.txt\" %1");
  ASSERT_TRUE(notes->Run("$(touch pwned)"));
  EXPECT_EQ(vexatest::ReadFileText(out), "1\n" + folder + "/notes.txt\n");
  // A drive-letter path is not an address; a program is still run itself.
  EXPECT_FALSE(AdvNew<TExecutableExtension>("Drive", "C:\\Tools\\x.exe %1")->Run("u"));
}

TEST_F(ExtensionsTest, FileKeepsOrderClassesAndFields) {
  // The file keeps the list's order rather than sorting by name, and it names the class of each
  // entry; binding 7 survives. TakeExtensionsOf makes new objects with equal fields.
  const std::string file = vexatest::MakeTempFolder("extfile") + "/" + kExtensionsFileName;
  auto list = AdvNew<TVexaExtensions>();
  auto second = AdvNew<TExecutableExtension>("Zeta lookup", "zeta %1");
  second->SetBinding(7);
  list->Add(second.Detach());
  list->Add(AdvNew<TExecutableExtension>("Alpha ping", "\"/usr/bin/ping\" -c 1 %1").Detach());
  SaveExtensionsFile(*list, file);
  EXPECT_NE(vexatest::ReadFileText(file).find("TExecutableExtension"), std::string::npos);

  auto loaded = AdvNew<TVexaExtensions>();
  ASSERT_EQ(LoadExtensionsFile(*loaded, file), "");
  ASSERT_EQ(loaded->Count(), 2);
  auto* first = AdvCast<TExecutableExtension>(loaded->Extension(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Zeta lookup");
  EXPECT_EQ(first->Command(), "zeta %1");
  EXPECT_EQ(first->Binding(), 7);
  EXPECT_EQ(loaded->Extension(1)->Name(), "Alpha ping");

  auto copy = AdvNew<TVexaExtensions>();
  copy->TakeExtensionsOf(*loaded);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_NE(copy->Extension(0), loaded->Extension(0));
  EXPECT_EQ(static_cast<TExecutableExtension*>(copy->Extension(1))->Command(),
            "\"/usr/bin/ping\" -c 1 %1");
}

TEST_F(ExtensionsTest, DamagedFileIsKeptAsideAndListUnchanged) {
  // Cutting the saved file in half makes the load fail with a message. The one extension already
  // in the list stays, and the damaged file is left as .bad. A missing file is not an error and
  // changes nothing.
  const std::string folder = vexatest::MakeTempFolder("extbad");
  const std::string file = folder + "/" + kExtensionsFileName;
  auto list = AdvNew<TVexaExtensions>();
  list->Add(AdvNew<TExecutableExtension>("Keep", "keep %1").Detach());
  SaveExtensionsFile(*list, file);
  const std::string saved = vexatest::ReadFileText(file);
  vexatest::WriteFileText(file, saved.substr(0, saved.size() / 2));
  EXPECT_NE(LoadExtensionsFile(*list, file), "");
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Extension(0)->Name(), "Keep");
  EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
  EXPECT_EQ(LoadExtensionsFile(*list, folder + "/missing"), "");
  EXPECT_EQ(list->Count(), 1);
}

}  // namespace
