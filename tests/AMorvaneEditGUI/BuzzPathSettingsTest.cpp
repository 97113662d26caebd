// Deciding Buzz's main directory: our settings file first; else Buzz's registry record, offered
// to the user; else the user's pick in the folder browser. The message boxes and the browser
// are real windows, answered by a second thread as a user would answer them.
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "BuzzPathSettings.h"
#include "BuzzSettings.h"
#include "DialogDriver.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The question is put together as this start, the directory and the end, so the tables need to
// name the directory alone.
const std::string kQuestionStart = "Quarnel: Auto-detected the main buzz path to be this (";
const std::string kQuestionEnd = ") do you want to use this?";
const std::string kManualText = "Quarnel: You must now manually set the path to the buzz application directory:";
const std::string kBrowseTitle = "Select your Buzz main directory:";
const std::string kDefaultBrowseTitle = "Select Directory";
// Expected as the directory when nothing was detected and the browser was cancelled, both in
// g_szBuzzPath and in the settings file.
const std::string kNotSet = "<not set>";
// Stands in the tables for the folder picked in the browser, which exists only at run time.
const std::string kPicked = "<picked>";
// What reading the settings file gives when it holds no value.
const char *const kAbsent = "<absent>";

enum class Kind
{
    Question,
    Manual,
    Browser
};

// One window the user should see. The detail has a different meaning for each kind, and greyedOut
// is left at false except where the planned answer cannot be pressed.
struct Expected
{
    Kind kind;
    std::string detail;      // the directory inside the question, or the browser's title
    bool greyedOut = false;  // the planned button was disabled
};

Expected question(const std::string &directory)
{
    return {Kind::Question, directory};
}
// The manual message has a fixed text, so expectDialog does not look at the detail here.
const Expected kManual{Kind::Manual, ""};
const Expected kBrowser{Kind::Browser, kBrowseTitle};

const DialogAnswer kYes{IDYES, ""};
const DialogAnswer kNo{IDNO, ""};
const DialogAnswer kOk{IDOK, ""};
const DialogAnswer kCancel{IDCANCEL, ""};
// The folder is a placeholder that answering() replaces with the real one before the driver
// starts.
const DialogAnswer kPick{IDOK, kPicked};
// Tries to take the computer itself, which is no folder; cancels when OK is greyed out.
const DialogAnswer kPickComputer{IDOK, "", CSIDL_DRIVES, IDCANCEL};

// Describes Buzz's registry record before a test. Type and bytes count for Value alone, and
// store() carries the description out.
struct BuzzRecord
{
    // A missing key, a key without the value and a key with it are kept apart, because the first
    // two must lead to the same windows by different ways.
    enum What
    {
        NoKey,
        KeyOnly,
        Value
    } what;
    DWORD type;
    // The exact bytes to store, which may contain zeros or lack a terminator.
    std::string bytes;
    bool readOnly;
};

BuzzRecord noKey()
{
    return {BuzzRecord::NoKey, REG_NONE, "", false};
}
BuzzRecord keyOnly()
{
    return {BuzzRecord::KeyOnly, REG_NONE, "", false};
}
// Adds nothing to the bytes, so a case can store text without a terminator or under a type that is
// no string.
BuzzRecord raw(DWORD type, const std::string &bytes)
{
    return {BuzzRecord::Value, type, bytes, false};
}
// A string value as Buzz stores it, terminator included.
BuzzRecord text(const std::string &value)
{
    // The zero is added explicitly because raw() writes just what it is given: "C:\\Buzz\\" has
    // eight characters and becomes nine bytes.
    return raw(REG_SZ, value + std::string(1, '\0'));
}
// Works on its own copy, so it can be wrapped around any of the other makers.
BuzzRecord readOnly(BuzzRecord record)
{
    record.readOnly = true;
    return record;
}

// Builds the text for failure messages, so that a wrong number of windows can be understood
// without running the test again.
std::string listing(const std::vector<SeenDialog> &seen)
{
    std::string lines = "windows seen:";
    for (const SeenDialog &dialog : seen)
        lines += "\n  [" + dialog.szCaption + "] " + dialog.szText + dialog.szTitle;
    return lines;
}

void expectDialog(const SeenDialog &seen, const Expected &expected)
{
    EXPECT_EQ(seen.hOwner, nullptr) << "shown without an owner window";
    EXPECT_EQ(seen.bGreyedOut, expected.greyedOut) << "the planned button's state";
    switch (expected.kind)
    {
    case Kind::Question:
        EXPECT_EQ(seen.szCaption, "Quarnel");
        EXPECT_EQ(seen.szText, kQuestionStart + expected.detail + kQuestionEnd);
        EXPECT_EQ(seen.buttons, (std::vector<int>{IDYES, IDNO}));
        // Windows hands out shared handles for its stock icons, so loading the icon again and
        // comparing the handles is enough.
        EXPECT_EQ(seen.hIcon, LoadIconA(nullptr, IDI_QUESTION));
        break;
    case Kind::Manual:
        EXPECT_EQ(seen.szCaption, "Quarnel");
        EXPECT_EQ(seen.szText, kManualText);
        EXPECT_EQ(seen.buttons, (std::vector<int>{IDOK}));
        EXPECT_EQ(seen.hIcon, LoadIconA(nullptr, IDI_EXCLAMATION));
        break;
    case Kind::Browser:
        EXPECT_EQ(seen.szCaption, kFolderBrowserCaption);
        // Of the browser, the caption and the title are compared. Its text and buttons are not
        // checked here.
        EXPECT_EQ(seen.szTitle, expected.detail);
        break;
    }
}

void expectDialogs(const std::vector<SeenDialog> &seen, const std::vector<Expected> &expected)
{
    // Fatal, because the loop indexes both lists with the same number. It leaves just this
    // function, so the caller goes on to its own checks.
    ASSERT_EQ(seen.size(), expected.size()) << listing(seen);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE("window " + std::to_string(i + 1) + " of " + std::to_string(seen.size()));
        expectDialog(seen[i], expected[i]);
    }
}

// The text, then nothing but zeros to the end of the buffer.
::testing::AssertionResult holdsExactly(const char *buffer, size_t size, const std::string &expected)
{
    // The search stops at the end of the buffer, so a missing terminator is reported instead of
    // read past.
    const void *end = std::memchr(buffer, 0, size);
    if (!end)
        return ::testing::AssertionFailure() << "the buffer is not terminated";
    std::string held(buffer, static_cast<const char *>(end));
    if (held != expected)
        return ::testing::AssertionFailure() << "holds \"" << held << "\", expected \"" << expected << "\"";
    // With "C:\\Buz" the text takes bytes 0 to 5, and everything from byte 6 to the end must be
    // zero. An 'x' from SetUp or the tail of a longer earlier text is caught here.
    for (size_t i = held.size(); i < size; ++i)
        if (buffer[i] != 0)
            return ::testing::AssertionFailure() << "byte " << i << " after the text is left over";
    return ::testing::AssertionSuccess();
}

class BuzzPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal in SetUp, so the test body does not run and cannot touch settings that another
        // program is using.
        ASSERT_TRUE(settings.locked()) << "another test program kept the settings locked";
        // Leftovers of an earlier resolution must not survive the next one.
        std::memset(g_szBuzzPath, 'x', kBuzzPathSize - 1);
        // The filler is terminated, so that code reading the old path as text stops inside the
        // buffer.
        g_szBuzzPath[kBuzzPathSize - 1] = 0;
    }

    // NoKey needs no step here. A fatal failure inside leaves this helper alone, which is why the
    // tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    void store(const BuzzRecord &record)
    {
        if (record.what == BuzzRecord::KeyOnly)
        {
            ASSERT_TRUE(settings.createBuzzKey());
        }
        if (record.what == BuzzRecord::Value)
        {
            ASSERT_TRUE(settings.setBuzzRecord(record.type, record.bytes));
        }
        // Comes last, because the value could not be written once the key is read-only.
        if (record.readOnly)
        {
            ASSERT_TRUE(settings.makeBuzzKeyReadOnly());
        }
    }

    // Turns the placeholder into the folder that exists for this run and passes other text
    // through. Both the answers and the expected directories go through it, so they name the same
    // folder.
    std::string resolved(const std::string &text) const
    {
        return text == kPicked ? install.mainDirectory() : text;
    }

    // Runs the call on this thread while the driver answers its windows.
    std::vector<SeenDialog> answering(std::vector<DialogAnswer> answers, const std::function<void()> &call)
    {
        // The answers were taken by value, so filling in the real folder leaves the case tables
        // unchanged.
        for (DialogAnswer &answer : answers)
            answer.szFolder = resolved(answer.szFolder);
        // The driver has to exist before the call, because the call does not return while one of
        // its windows waits for an answer. It is told this thread's id, since the windows open
        // here.
        DialogDriver driver(GetCurrentThreadId(), answers);
        call();
        // The driver is finished before its problems and its list of windows are read.
        driver.finish();
        std::string problems;
        for (const std::string &problem : driver.problems())
            problems += "\n  " + problem;
        // Not fatal, so the windows seen are still returned and the caller can report what
        // differs.
        EXPECT_TRUE(problems.empty()) << "the windows could not be answered as planned:" << problems << "\n"
                                      << listing(driver.seen());
        return driver.seen();
    }

    BuzzSettings settings;
    BuzzInstall install; // a real folder to pick
};

// A value in our settings file is used as it stands.
struct SetCase
{
    // Becomes the last part of the test's name, so it has to be unique within its list and made of
    // letters and digits.
    const char *name;
    std::string file;
    std::string directory;
};

void PrintTo(const SetCase &c, std::ostream *out)
{
    *out << c.name;
}

class SettingsFileHolds : public BuzzPathTest, public ::testing::WithParamInterface<SetCase>
{
};

TEST_P(SettingsFileHolds, ValueUsedWithoutWindowsRegistryOrWriting)
{
    const SetCase &c = GetParam();
    ASSERT_TRUE(settings.writeSettingsFile(c.file));
    // Buzz's record would be offered if it were read.
    ASSERT_NO_FATAL_FAILURE(store(text("D:\\Detected\\")));
    // The file's time is compared as well as its content, because writing the same text again
    // would leave the content unchanged.
    FILETIME before, after;
    ASSERT_TRUE(settings.settingsFileTime(before));

    // No answers are planned, as no window may appear. The record stored above would bring up the
    // question if it were consulted.
    std::vector<SeenDialog> seen = answering({}, ResolveBuzzPath);

    EXPECT_TRUE(seen.empty()) << listing(seen);
    EXPECT_TRUE(holdsExactly(g_szBuzzPath, kBuzzPathSize, c.directory));
    std::string content;
    ASSERT_TRUE(settings.readSettingsFile(content));
    EXPECT_EQ(content, c.file) << "the settings file was written";
    ASSERT_TRUE(settings.settingsFileTime(after));
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << "the settings file was written";
}

// The values are quoted in the file: reading drops the quotes, so writing back even the text
// that was read would change the file.
const std::string kLongSetting = "C:\\" + std::string(297, 'L');
// An empty value still counts as a value, and "<NOT SET>" in capitals is taken as a directory, so
// the default is recognised in its exact spelling alone. The long setting has 3 + 297 = 300
// characters and is cut to what fits before the terminator.
INSTANTIATE_TEST_SUITE_P(
    BuzzPath, SettingsFileHolds,
    ::testing::Values(
        SetCase{"AFolder", "[Quarnel]\r\nBuzzPath=\"C:\\Music\\Buzz\"\r\n", "C:\\Music\\Buzz"},
        SetCase{"AnEmptyValue", "[Quarnel]\r\nBuzzPath=\"\"\r\n", ""},
        SetCase{"TheDefaultInCapitals", "[Quarnel]\r\nBuzzPath=\"<NOT SET>\"\r\n", "<NOT SET>"},
        SetCase{"OtherSectionsAndKeysBeside",
                "[Other]\r\nBuzzPath=\"C:\\Wrong\"\r\n[Quarnel]\r\nBuzz=\"C:\\Wrong too\"\r\n"
                "BuzzPath=\"C:\\Right\"\r\n",
                "C:\\Right"},
        SetCase{"MoreThanTheBufferHolds", "[Quarnel]\r\nBuzzPath=\"" + kLongSetting + "\"\r\n",
                kLongSetting.substr(0, kBuzzPathSize - 1)}),
    [](const ::testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

// No value in our settings file: Buzz's record is offered, or the user picks the folder; the
// outcome is written back.
struct ResolveCase
{
    const char *name;
    std::string file; // our settings file beforehand; empty for none
    BuzzRecord record;
    // Answers and windows match one to one and in order: a declined question, for example, needs
    // three of each, for the question, the manual message and the browser.
    std::vector<DialogAnswer> answers;
    std::vector<Expected> dialogs;
    std::string directory; // in g_szBuzzPath and in the settings file afterwards
};

void PrintTo(const ResolveCase &c, std::ostream *out)
{
    *out << c.name;
}

class Resolution : public BuzzPathTest, public ::testing::WithParamInterface<ResolveCase>
{
};

TEST_P(Resolution, AsksAndWritesTheOutcomeBack)
{
    const ResolveCase &c = GetParam();
    // With an empty text no file is written at all, which is a different start from a file that
    // lacks the key.
    if (!c.file.empty())
    {
        ASSERT_TRUE(settings.writeSettingsFile(c.file));
    }
    ASSERT_NO_FATAL_FAILURE(store(c.record));

    std::vector<SeenDialog> seen = answering(c.answers, ResolveBuzzPath);

    expectDialogs(seen, c.dialogs);
    // The placeholder is replaced once, so the buffer and the settings file are compared with the
    // same folder.
    const std::string directory = resolved(c.directory);
    EXPECT_TRUE(holdsExactly(g_szBuzzPath, kBuzzPathSize, directory));
    // When the file holds no value this reads "<absent>", which no case expects. An outcome that
    // was not written back is thus told apart from the empty directory that one case does expect.
    EXPECT_EQ(settings.settingsValue(kAbsent), directory);
}

// 3 + 997 = 1000 characters: short enough to be detected, but longer than the path buffer.
const std::string kThousand = "C:\\" + std::string(997, 'k');
// 3 + 1021 = 1024 characters, stored without a terminator and still detected. The next one has
// 1500 and is not, so the two stand on either side of the limit for reading the record.
const std::string kFullRead = "C:\\" + std::string(1021, 'u');
const std::string kTooLongToRead = "C:\\" + std::string(1497, 'n');
// The last character of a detected value is dropped whatever it is: "C:\\Buzz\\" gives "C:\\Buzz",
// "C:\\Buzz" gives "C:\\Buz", and "C" leaves an empty directory that is still offered. A value
// that is empty or starts with a zero counts as not detected. The registry type makes no
// difference: the number with the bytes "Zz" and two zeros reads as "Zz" and gives "Z". Cancelling
// the browser after declining keeps the detected directory.
INSTANTIATE_TEST_SUITE_P(
    BuzzPath, Resolution,
    ::testing::Values(
        ResolveCase{"TrailingBackslashAccepted", "", text("C:\\Program Files\\Buzz\\"), {kYes},
                    {question("C:\\Program Files\\Buzz")}, "C:\\Program Files\\Buzz"},
        ResolveCase{"NoTrailingBackslashLosesLastCharacter", "", text("C:\\Buzz"), {kYes},
                    {question("C:\\Buz")}, "C:\\Buz"},
        ResolveCase{"SixCharactersLeaveNothingOfTheDefault", "", text("C:\\Bz\\"), {kYes}, {question("C:\\Bz")},
                    "C:\\Bz"},
        ResolveCase{"DeclinedThenBrowserCancelled", "", text("C:\\Buzz\\"), {kNo, kOk, kCancel},
                    {question("C:\\Buzz"), kManual, kBrowser}, "C:\\Buzz"},
        ResolveCase{"DeclinedThenFolderPicked", "", text("C:\\Buzz\\"), {kNo, kOk, kPick},
                    {question("C:\\Buzz"), kManual, kBrowser}, kPicked},
        ResolveCase{"NoKeyBrowserCancelled", "", noKey(), {kOk, kCancel}, {kManual, kBrowser}, kNotSet},
        ResolveCase{"NoKeyFolderPicked", "", noKey(), {kOk, kPick}, {kManual, kBrowser}, kPicked},
        ResolveCase{"KeyWithoutTheValue", "", keyOnly(), {kOk, kCancel}, {kManual, kBrowser}, kNotSet},
        ResolveCase{"EmptyValue", "", text(""), {kOk, kCancel}, {kManual, kBrowser}, kNotSet},
        ResolveCase{"ValueStartingWithAZero", "", raw(REG_BINARY, std::string("\0C:\\Buzz\\", 9)), {kOk, kCancel},
                    {kManual, kBrowser}, kNotSet},
        ResolveCase{"OneCharacterGivesAnEmptyDirectory", "", text("C"), {kYes}, {question("")}, ""},
        ResolveCase{"ThousandCharactersCutToTheBuffer", "", text(kThousand), {kYes},
                    {question(kThousand.substr(0, kBuzzPathSize - 1))}, kThousand.substr(0, kBuzzPathSize - 1)},
        ResolveCase{"FullReadWithoutTerminator", "", raw(REG_SZ, kFullRead), {kYes},
                    {question(kFullRead.substr(0, kBuzzPathSize - 1))}, kFullRead.substr(0, kBuzzPathSize - 1)},
        ResolveCase{"ValueLongerThanTheReadIsNotDetected", "", text(kTooLongToRead), {kOk, kCancel},
                    {kManual, kBrowser}, kNotSet},
        ResolveCase{"BinaryValueWithoutTerminator", "", raw(REG_BINARY, "E:\\Buzz\\"), {kYes},
                    {question("E:\\Buzz")}, "E:\\Buzz"},
        ResolveCase{"NumberValueReadAsText", "", raw(REG_DWORD, std::string("Zz\0\0", 4)), {kYes}, {question("Z")},
                    "Z"},
        ResolveCase{"ExpandableValueNotExpanded", "", raw(REG_EXPAND_SZ, std::string("%Buzz%\\\0", 8)), {kYes},
                    {question("%Buzz%")}, "%Buzz%"},
        ResolveCase{"KeyWeMayOnlyRead", "", readOnly(text("C:\\Buzz\\")), {kYes}, {question("C:\\Buzz")},
                    "C:\\Buzz"},
        ResolveCase{"SettingsFileHoldingTheDefault", "[Quarnel]\r\nBuzzPath=<not set>\r\n", text("C:\\Buzz\\"),
                    {kYes}, {question("C:\\Buzz")}, "C:\\Buzz"},
        ResolveCase{"SettingsFileWithoutOurKey", "[Other]\r\nBuzzPath=C:\\Wrong\r\n[Quarnel]\r\nBuzz=C:\\Wrong\r\n",
                    noKey(), {kOk, kCancel}, {kManual, kBrowser}, kNotSet}),
    [](const ::testing::TestParamInfo<ResolveCase> &info) { return std::string(info.param.name); });

// The folder browser on its own.
struct BrowseCase
{
    const char *name;
    // Null asks for the default title, which then has to appear as shownTitle.
    const char *title;
    DialogAnswer answer;
    std::string shownTitle;
    // What BrowseForFolder returns, which also decides whether the buffer should hold the picked
    // folder or its old marks.
    bool chosen;
    bool greyedOut;
};

void PrintTo(const BrowseCase &c, std::ostream *out)
{
    *out << c.name;
}

class FolderBrowser : public BuzzPathTest, public ::testing::WithParamInterface<BrowseCase>
{
};

TEST_P(FolderBrowser, CopiesThePickOrLeavesTheBufferAlone)
{
    const BrowseCase &c = GetParam();
    char output[kBuzzPathSize];
    // The marks make any write visible, even one that stores an empty text or the default.
    std::memset(output, '#', sizeof(output) - 1);
    output[sizeof(output) - 1] = 0;
    const std::string untouched(output);
    // Starts as the opposite of the expected result, so the check fails if the call never sets it.
    bool chosen = !c.chosen;

    std::vector<SeenDialog> seen = answering({c.answer}, [&] { chosen = BrowseForFolder(output, c.title); });

    // One window is expected in each case, since the browser opens here without the question or
    // the manual message before it.
    expectDialogs(seen, {{Kind::Browser, c.shownTitle, c.greyedOut}});
    EXPECT_EQ(chosen, c.chosen);
    // A cancel leaves all 255 marks and the terminator as they were.
    EXPECT_EQ(std::string(output), c.chosen ? install.mainDirectory() : untouched);
}

// In the last case the computer is selected and OK turns grey, so the driver cancels: the button
// is reported as disabled, nothing is chosen and the buffer keeps its marks.
INSTANTIATE_TEST_SUITE_P(
    BuzzPath, FolderBrowser,
    ::testing::Values(BrowseCase{"UntitledCancelled", nullptr, kCancel, kDefaultBrowseTitle, false, false},
                      BrowseCase{"UntitledPicked", nullptr, kPick, kDefaultBrowseTitle, true, false},
                      BrowseCase{"TitledCancelled", "Where is it?", kCancel, "Where is it?", false, false},
                      BrowseCase{"TitledPicked", "Where is it?", kPick, "Where is it?", true, false},
                      BrowseCase{"OnlyFoldersCanBePicked", "Where is it?", kPickComputer, "Where is it?", false,
                                 true}),
    [](const ::testing::TestParamInfo<BrowseCase> &info) { return std::string(info.param.name); });
} // namespace
