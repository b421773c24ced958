// The front end as a user meets it: arguments in, console bytes and exit code
// out.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "xmlsvc/SpecialFiles.h"

using testsupport::RunOptions;
using testsupport::RunVeltrane;
using testsupport::TempDir;

namespace {

// The line that closes the output of each fatal error. Fatal appends it, so the expected texts
// below give a class name and a message only.
const std::string kHint = "Используйте параметр /h для получения справки\n";

// Builds the two lines a failed start prints. Fatal("Exception", "Нет папки nodir") gives
// "Exception: Нет папки nodir", a line end, then kHint with its own line end. Callers pass the
// result through testsupport::Console before comparing it with captured output.
std::string Fatal(const std::string& className, const std::string& message) {
  return className + ": " + message + "\n" + kHint;
}

// HelpScreenTest compares this with the whole of standard output, so a change to the program's
// wording, spacing or line ends has to be made here as well.
const std::string kHelpScreen =
    "Конвертор документации из формата xml в html.\n"
    "Используется для преобразования файлов сгенерированных Delphi\n"
    "(см. Generate XML documentation) в удобочитаемый вид.\n"
    "\n"
    "Формат вызова:\n"
    "Veltrane [исходный файл] [/ключ [значение]]\n"
    "В качестве исходного файла может быть указана маска, напр.: C:\\*.xml\n"
    "\n"
    "Список ключей:\n"
    "/h - отображение справки\n"
    "/t - имя схемы преобразования. По умолчанию исхользуется имя\n"
    "из xml-файла\n"
    "/o - папка, куда будут помещаться результирующие файлы. По умолчанию\n"
    "файлы помещаются в ту же папку, где находится исходный файл.\n"
    "/e - расширение полученных файлов. По умолчанию html\n"
    "/l - добавление в исходный xml-файл ссылки на схему преобразования\n"
    "/b - запуск из коммандного файла. При выполнении\n"
    "не показывается подробная информация об обработанных файлах.\n"
    "\n"
    "Нажмите enter для продолжения работы\n";

// Counts files and folders at every depth below the folder, not counting the folder itself. The
// test takes one count before the run and one after it, and equal counts stand for nothing having
// been created.
std::size_t EntriesIn(const std::string& folder) {
  std::size_t n = 0;
  // A default-constructed iterator is the end marker. The order of the listing is unspecified,
  // which does not matter for a count.
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    ++n;
  }
  return n;
}

// One faulty command line and the first fatal line it must give. The name becomes part of the
// test's name, so it has to be unique within the suite and made of letters, digits and
// underscores.
struct BadCommandLine {
  const char* name;
  std::vector<std::string> args;
  std::string className;
  std::string message;
};

// Holds no state: each case builds its own temporary folder in the test body, so cases can run in
// any order.
class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

// Every faulty command line: the two fatal-error lines, nothing on standard
// error, exit code 1, and nothing created on disk. Arguments are examined
// from left to right and the first faulty one wins.
TEST_P(BadCommandLineTest, EndsWithTheTwoFatalLines) {
  TempDir dir;
  dir.Write("existing.xsl", "<x/>");
  dir.MakeDir("folder");
  // Taken after the set-up, so that the entries written above are part of the count.
  std::size_t before = EntriesIn(dir.path());

  RunOptions options;
  options.workDir = dir.path();
  auto result = RunVeltrane(GetParam().args, options);

  EXPECT_EQ(result.out, testsupport::Console(Fatal(GetParam().className, GetParam().message)));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(EntriesIn(dir.path()), before);
}

// Several cases hold two faults and so fix the order of the checks. Faults found while reading the
// arguments come first, then a missing source, the output folder, the stylesheet, the source's
// folder and mask, and last the extension. For example, "a.xml /t folder" names the stylesheet
// although a.xml, like "-h", has no folder part. A key that wants a value takes the next argument
// even if it looks like a key, hence "Отсутствует файл /b". The mask "[abc" is four characters
// long, so its fault lies at 5, one past the end.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, BadCommandLineTest,
    ::testing::Values(
        BadCommandLine{"NoArguments", {}, "Exception", "Незадан исходный файл"},
        BadCommandLine{"UnknownKeyLower", {"/x"}, "Exception", "Неизвестный ключ /x"},
        BadCommandLine{"UnknownKeyKeepsCase", {"/X"}, "Exception", "Неизвестный ключ /X"},
        BadCommandLine{"DoubleSlash", {"//"}, "Exception", "Неизвестный ключ //"},
        BadCommandLine{"TwoSources", {"a.xml", "b.xml"}, "Exception", "Неизвестный параметр b.xml"},
        BadCommandLine{"DashHAndLongHelpAreSources",
                       {"-h", "/help"},
                       "Exception",
                       "Неизвестный параметр /help"},
        BadCommandLine{"SchemaKeyLast", {"a.xml", "/t"}, "Exception", "Незадано значение ключа /t"},
        BadCommandLine{"UpperExtensionKeyLastNamesLowerLetter",
                       {"a.xml", "/E"},
                       "Exception",
                       "Незадано значение ключа /e"},
        BadCommandLine{
            "KeyTakenAsValue", {"a.xml", "/t", "/b"}, "Exception", "Отсутствует файл /b"},
        BadCommandLine{"FaultBeforeHelpWins",
                       {"a.xml", "b.xml", "/h"},
                       "Exception",
                       "Неизвестный параметр b.xml"},
        BadCommandLine{"MissingFolderBeforeMissingStylesheet",
                       {"a.xml", "/t", "none.xsl", "/o", "nodir"},
                       "Exception",
                       "Нет папки nodir"},
        BadCommandLine{"MissingSourceBeforeMissingFolder",
                       {"/o", "nodir"},
                       "Exception",
                       "Незадан исходный файл"},
        BadCommandLine{"OutputFolderNamingAFile",
                       {"a.xml", "/o", "existing.xsl"},
                       "Exception",
                       "Нет папки existing.xsl"},
        BadCommandLine{"StylesheetNamingAFolder",
                       {"a.xml", "/t", "folder"},
                       "Exception",
                       "Отсутствует файл folder"},
        // A device is no file, whatever it reads as.
        BadCommandLine{"StylesheetNamingADevice",
                       {"a.xml", "/t", testsupport::kPlatform.windows ? "NUL" : "/dev/null"},
                       "Exception",
                       std::string("Отсутствует файл ") +
                           (testsupport::kPlatform.windows ? "NUL" : "/dev/null")},
        BadCommandLine{"StrictKeyTakesNoValue",
                       {"a.xml", "/s", "b.xml"},
                       "Exception",
                       "Неизвестный параметр b.xml"},
        BadCommandLine{"UpdateKeyTakesNoValue",
                       {"a.xml", "/U", "b.xml"},
                       "Exception",
                       "Неизвестный параметр b.xml"},
        BadCommandLine{"NonAsciiArgument",
                       {"a.xml", "Документы"},
                       "Exception",
                       "Неизвестный параметр Документы"},
        BadCommandLine{"SourceWithoutFolder", {"-h"}, "EOSError", "Указанный путь \"\" не найден"},
        BadCommandLine{"MissingSourceFolder",
                       {"missing/*.xml"},
                       "EOSError",
                       "Указанный путь \"missing\" не найден"},
        BadCommandLine{
            "InvalidMask", {"folder/[abc"}, "EMaskException", "'[abc' is an invalid mask at (5)"},
        // An extension that would lead a page out of its folder is refused
        // once the run's own checks have passed.
        BadCommandLine{"ExtensionWithSlash",
                       {"folder/*.xml", "/e", "/../../x"},
                       "Exception",
                       "Расширение /../../x не может содержать разделитель пути"},
        BadCommandLine{"ExtensionWithSlashAfterMissingStylesheet",
                       {"folder/*.xml", "/e", "a/b", "/t", "none.xsl"},
                       "Exception",
                       "Отсутствует файл none.xsl"},
        BadCommandLine{"ExtensionWithSlashAfterMissingSourceFolder",
                       {"missing/*.xml", "/e", "a/b"},
                       "EOSError",
                       "Указанный путь \"missing\" не найден"},
        BadCommandLine{"ExtensionWithSlashAfterInvalidMask",
                       {"folder/[abc", "/e", "a/b"},
                       "EMaskException",
                       "'[abc' is an invalid mask at (5)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO reads as nothing, or waits for a writer: the start-up check takes
// it for a missing stylesheet, as the run would, before anything is read.
TEST(FrontEnd, StylesheetThatIsAFifoIsMissing) {
  // The check comes before the temporary folder is made, so a platform without these file modes
  // leaves the test at once.
  if (!testsupport::kPlatform.posixFileModes) GTEST_SKIP() << testsupport::kNeedsPosixFileModes;
  TempDir dir;
  // The source folder and a matching file exist, which leaves the stylesheet as the only fault.
  dir.Write("src/a.xml", "<unit/>");
  // Nothing ever opens the writing end. Opening the FIFO for reading would therefore block, and
  // the test would hang rather than fail.
  ASSERT_TRUE(xmlsvctest::MakeFifo(dir / "pipe.xsl"));
  RunOptions options;
  options.workDir = dir.path();
  auto result = RunVeltrane({"src/*.xml", "/t", "pipe.xsl", "/s"}, options);
  // The message repeats the argument as it was typed, not as a full path.
  EXPECT_EQ(result.out, testsupport::Console(Fatal("Exception", "Отсутствует файл pipe.xsl")));
  EXPECT_EQ(result.exitCode, 1);
}

// Unlike BadCommandLine this carries the complete output and the exit code, because the cases
// include runs that succeed. The output is written before conversion by testsupport::Console.
struct CommandLineForm {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int exitCode;
};

class CommandLineFormTest : public ::testing::TestWithParam<CommandLineForm> {};

// How arguments are told apart: a key is "/" and one character however many
// bytes it takes, and an empty argument is no argument wherever it stands.
// Console bytes and exit code of the whole run.
TEST_P(CommandLineFormTest, GivesTheConsoleBytesAndExitCode) {
  TempDir dir;
  dir.Write("src/s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">p</xsl:template>"
            "</xsl:stylesheet>");
  // The link to the stylesheet lets the successful cases do without /t.
  dir.Write("src/a.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?><r/>");
  RunOptions options;
  options.workDir = dir.path();
  auto result = RunVeltrane(GetParam().args, options);
  EXPECT_EQ(result.out, testsupport::Console(GetParam().out));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, GetParam().exitCode);
}

const std::string kConverted =
    "Source:\nsrc\na.xml -> a.html\nФайлов: - 1; обработано правильно - 1; ошибок - 0\n";

// "/р" takes three bytes and "/€" four, yet both are a slash and one character, so they are
// reported as unknown keys. "/яя" has two characters after the slash and counts as a plain
// argument; with the source already given, it is one parameter too many. An empty argument is
// skipped even between a key and its value, so "/e", "", "htm" gives a.htm, while "/t" followed
// only by "" has no value. In the last case the escape character, the line feed and the two-byte
// U+009B each show as a single question mark.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, CommandLineFormTest,
    ::testing::Values(
        CommandLineForm{
            "CyrillicLetterIsAnUnknownKey", {"/р"}, Fatal("Exception", "Неизвестный ключ /р"), 1},
        CommandLineForm{"CyrillicLetterAfterTheSource",
                        {"src/*.xml", "/Е"},
                        Fatal("Exception", "Неизвестный ключ /Е"),
                        1},
        CommandLineForm{"ThreeByteCharacterIsAnUnknownKey",
                        {"/€", "src/*.xml"},
                        Fatal("Exception", "Неизвестный ключ /€"),
                        1},
        CommandLineForm{"SlashAndTwoCyrillicLettersIsNoKey",
                        {"src/*.xml", "/яя"},
                        Fatal("Exception", "Неизвестный параметр /яя"),
                        1},
        CommandLineForm{
            "EmptyAloneIsNoSource", {""}, Fatal("Exception", "Незадан исходный файл"), 1},
        CommandLineForm{"EmptyBeforeAndAfterTheSource", {"", "src/*.xml", "", ""}, kConverted, 0},
        CommandLineForm{"EmptyBetweenKeyAndValue",
                        {"src/*.xml", "/e", "", "htm"},
                        "Source:\nsrc\na.xml -> a.htm\n"
                        "Файлов: - 1; обработано правильно - 1; ошибок - 0\n",
                        0},
        CommandLineForm{"EmptyIsNoValue",
                        {"src/*.xml", "/t", ""},
                        Fatal("Exception", "Незадано значение ключа /t"),
                        1},
        CommandLineForm{"SecondSourceNamedPastAnEmptyOne",
                        {"src/*.xml", "", "b.xml"},
                        Fatal("Exception", "Неизвестный параметр b.xml"),
                        1},
        CommandLineForm{"ControlCharactersOfAnArgumentShowAsQuestionMarks",
                        {"src/*.xml", "b\x1b[2J\nc\xC2\x9B"},
                        Fatal("Exception", "Неизвестный параметр b?[2J?c?"),
                        1}),
    [](const auto& info) { return std::string(info.param.name); });

// The input is handed to RunOptions as it stands. It is optional so that the case without any
// input stays distinct from one with an empty text.
struct HelpCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> input;
};

class HelpScreenTest : public ::testing::TestWithParam<HelpCase> {};

// /h shows the whole screen and ends with exit code 0, whatever stands after
// it and whether or not standard input holds a line.
TEST_P(HelpScreenTest, ShowsTheWholeScreen) {
  RunOptions options;
  options.input = GetParam().input;
  auto result = RunVeltrane(GetParam().args, options);
  EXPECT_EQ(result.out, testsupport::Console(kHelpScreen));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 0);
}

// "/x" after "/h" would be a fatal error on its own, but reading stops at the help key. The
// reverse order is covered by FaultBeforeHelpWins, where the second source stands before "/h" and
// wins. "/b" before "/h" does not shorten the screen, and input of more than one line changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, HelpScreenTest,
    ::testing::Values(HelpCase{"Alone", {"/h"}, "\n"}, HelpCase{"UpperCase", {"/H"}, "\n"},
                      HelpCase{"ClosedInput", {"/h"}, std::nullopt},
                      HelpCase{"AfterValidBeforeFaulty", {"a.xml", "/b", "/h", "/x", "b c"}, "\n"},
                      HelpCase{"AfterBatchKey", {"/b", "/h"}, "yes\nmore\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrontEnd, ConsoleWriteIntoClosedPipeFailsWithExitCodeOne) {
  // The write fails and the program ends with exit code 1 instead of being
  // killed by the signal.
  RunOptions options;
  // Standard output is a pipe that nobody reads, so even the help screen cannot be written.
  options.stdoutReaderGone = true;
  auto result = RunVeltrane({"/h"}, options);
  EXPECT_EQ(result.exitCode, 1);
  // Standard error still works and must carry a message. Only its prefix is looked for, which
  // leaves the rest of the wording free.
  EXPECT_NE(result.err.find("veltrane:"), std::string::npos) << result.err;
}

// Which characters separate folders is the platform's: on Windows '\\' and
// ':' too; elsewhere they are ordinary characters of an extension.
TEST(FrontEnd, ExtensionSeparatorsAreThePlatforms) {
  // Each extension is three characters long: the first has one backslash in the middle, the second
  // a colon.
  for (const char* extension : {"x\\y", "x:y"}) {
    // Names the extension in any failure message, since both passes share the same checks.
    SCOPED_TRACE(extension);
    // A new folder for each pass keeps a page written for one extension from being seen by the
    // other.
    TempDir dir;
    dir.Write("src/a.xml", "<n/>");
    dir.Write("s.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><p/></xsl:template></xsl:stylesheet>");
    RunOptions options;
    options.workDir = dir.path();
    auto result = RunVeltrane({"src/*.xml", "/t", dir / "s.xsl", "/e", extension, "/b"}, options);
    if (testsupport::kPlatform.windows) {
      // The refusal has the same form as the one for "/../../x" in the cases above and names the
      // whole extension.
      EXPECT_EQ(result.out, testsupport::Console(Fatal(
                                "Exception", std::string("Расширение ") + extension +
                                                 " не может содержать разделитель пути")));
      EXPECT_EQ(result.exitCode, 1);
    } else {
      EXPECT_EQ(result.exitCode, 0);
      // The slash operator binds before the plus, so the extension is appended to the finished
      // path as plain text. The page is expected directly in src, as a single file named "a.x\y"
      // or "a.x:y".
      EXPECT_TRUE(testsupport::PathExists(dir / "src/a." + extension)) << result.out;
    }
  }
}

}  // namespace
