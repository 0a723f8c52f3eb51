// Bank assembly: 128 slots from the ordered preset list, the empty preset in the rest, and what
// happens to files that cannot be used.
#include "WorkflowTest.h"
#include "sysex/EmptyPreset.h"
#include "sysex/PresetCheck.h"

namespace {

// Fixture for bank assembly itself: it calls BuildBank straight after scripting the reorder
// answer, with no folder scan and no save dialog.
class BuildBankTest : public WorkflowTest {
protected:
    // Runs the assembly on exactly this list, as the Reorder dialog leaves it after OK.
    bool BuildFrom(const QStringList& paths, Bytes& bank) {
        // OkWithOrder replaces the dialog's list with exactly these paths, so the test decides the
        // order and the entries, including unusable ones.
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkWithOrder(paths));
        return m_doc.BuildBank(bank);
    }
    // Copies the 12-byte header message starting at offset; the caller keeps offset + 12 within
    // the bank.
    static Bytes SlotHeader(const Bytes& bank, size_t offset) {
        return Bytes(bank.begin() + static_cast<std::ptrdiff_t>(offset),
                     bank.begin() + static_cast<std::ptrdiff_t>(offset + 12));
    }
    // Presets of different names, so a slot in the wrong place shows. (A bank's presets all
    // have the model's 32 data blocks, so their lengths cannot differ.)
    QStringList PutPresetsOfMixedLengths(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // The name grows by zero to four underscores (i % 5), and preset number 9 is one the
            // build has to replace with the slot.
            const Bytes preset = fixtures::MakePreset(
                {.name = "P" + std::to_string(i) + std::string(static_cast<size_t>(i % 5), '_'),
                 .presetNumber = 9});
            paths.append(Put("in/" + std::to_string(i) + ".syx", preset));
        }
        return paths;
    }
    // Reads each file in list order, the input the fixture's BuiltBank needs to give the expected
    // bank.
    static std::vector<Bytes> Contents(const QStringList& paths) {
        std::vector<Bytes> contents;
        for (const QString& path : paths)
            contents.push_back(ReadBytes(path));
        return contents;
    }
};

// With nothing to place, every slot takes the empty preset: 128 × 6487 = 830336 bytes.
TEST_F(BuildBankTest, EmptyListGivesOneHundredTwentyEightEmptyPresets) {
    Bytes bank;
    ASSERT_TRUE(BuildFrom({}, bank));

    ASSERT_EQ(bank.size(), 830336u);
    EXPECT_EQ(SlotHeader(bank, 0),
              Bytes({0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x00, 0x00, 0x10, 0x61, 0xF7}));
    // Slot 127 starts at 127 × 6487; its byte 7 is 0x7F, and its check byte 0x1E differs from slot
    // 0's 0x61 because the slot byte it covers differs.
    EXPECT_EQ(SlotHeader(bank, 127 * 6487),
              Bytes({0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x7F, 0x00, 0x10, 0x1E, 0xF7}));
    EXPECT_EQ(bank, fixtures::BuiltBank({}));
}

TEST_F(BuildBankTest, OnePresetTakesSlotZero) {
    const QString preset = Put("in/one.syx", Preset("One"));
    Bytes bank;
    ASSERT_TRUE(BuildFrom({preset}, bank));

    EXPECT_EQ(bank, fixtures::BuiltBank({ReadBytes(preset)}));
    // Bytes 6 and 7 both zero put the preset in slot 0.
    EXPECT_EQ(bank[6], 0x00);
    EXPECT_EQ(bank[7], 0x00);
}

TEST_F(BuildBankTest, APresetRenamedInTheReorderDialogIsRenamedInThatSlotOnly) {
    const QString first = Put("in/a.syx", Preset("Clean"));
    const QString second = Put("in/b.syx", Preset("Crunch"));
    const Bytes secondFile = ReadBytes(second);
    // The new name is keyed by the second path, so only that entry is renamed.
    m_ui.reorderNames.insert(second, QStringLiteral("Crunch for the Gig"));
    Bytes bank;
    ASSERT_TRUE(BuildFrom({first, second}, bank));

    const std::vector<sysex::t_preset> presets = sysex::CutBank(bank);
    ASSERT_EQ(presets.size(), 128u);
    EXPECT_EQ(presets[0].presetName, "Clean");
    EXPECT_EQ(presets[1].presetName, "Crunch for the Gig");
    for (const sysex::t_preset& preset : presets)
        EXPECT_TRUE(sysex::IsWholePreset(preset.Bytes(), 3)) << "every check byte right";
    EXPECT_EQ(ReadBytes(second), secondFile) << "the file on disk is not changed";
}

// All 128 slots take files, so the fixture's bank has no empty preset in it.
TEST_F(BuildBankTest, OneHundredTwentyEightPresetsLeaveNoRoomForTheEmptyPreset) {
    const QStringList presets = PutPresetsOfMixedLengths(128);
    Bytes bank;
    ASSERT_TRUE(BuildFrom(presets, bank));

    EXPECT_EQ(bank, fixtures::BuiltBank(Contents(presets)));
}

TEST_F(BuildBankTest, PresetBytesAreKeptButForTheSlotNumber) {
    // A preset with model byte 6.
    const QString preset = Put("in/six.syx", fixtures::MakePreset({.name = "Six", .modelByte = 6}));
    Bytes bank;
    ASSERT_TRUE(BuildFrom({preset}, bank));

    // Expected bytes: the file with slot bytes 6 and 7 set to zero and the check byte at 10
    // computed again over the first ten bytes; all other bytes stay as read.
    Bytes expected = ReadBytes(preset);
    expected[6] = 0x00;
    expected[7] = 0x00;
    expected[10] = sysex::CheckByte(std::span(expected).first(10));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bank.begin()));
    // No empty preset is carried for the XL: the bank holds the preset alone.
    EXPECT_EQ(bank.size(), expected.size());
}

TEST_F(BuildBankTest, TheFifthOf128CannotBeOpenedAndLeavesNoGap) {
    QStringList paths = PutPresetsOfMixedLengths(128);
    // A dangling link cannot be opened; it replaces the fifth of the 128 entries.
    const QString unopenable = MakeLink("in/gone.syx", "nowhere.syx");
    paths[4] = unopenable;
    Bytes bank;
    ASSERT_TRUE(BuildFrom(paths, bank));

    EXPECT_EQ(m_ui.Texts(Shown::Warning), QStringList("Could not open file " + unopenable));
    // The 127 that open are packed into slots 0 to 126 with no slot left for the link.
    QStringList opened = paths;
    opened.removeAt(4);
    EXPECT_EQ(bank, fixtures::BuiltBank(Contents(opened)));
}

// Six kinds of entry each count as a file that could not be opened, from a ten-byte file and an
// empty one to a folder, a fifo, a dangling link and a missing path.
TEST_F(BuildBankTest, EntriesThatAreNoUsablePresetFileAreToldAndSkipped) {
    // clang-format off
    const QStringList unusable{
        Put("in/ten bytes.syx", Bytes(10, 0xF0)),
        Put("in/empty.syx", {}),
        MakeFolder("in/folder.syx"),
        MakeFifo("in/fifo.syx"),
        MakeLink("in/dangling.syx", "nowhere.syx"),
        PathOf("in/missing.syx"),
    };
    // clang-format on
    const QString first = Put("in/first.syx", Preset("First"));
    // Eleven bytes are opened but fail the preset check, so this entry is told as not a whole
    // preset rather than as unopenable.
    const QString eleven = Put("in/eleven bytes.syx", Bytes(11, 0x05));
    QStringList paths{first};
    paths += unusable;
    paths.append(eleven);

    Bytes bank;
    ASSERT_TRUE(BuildFrom(paths, bank));

    QStringList told;
    // Warnings come in list order, every unopenable entry before the eleven-byte file that follows
    // them.
    for (const QString& path : unusable)
        told.append("Could not open file " + path);
    told.append("File " + eleven +
                " is not a whole preset: it does not begin with a preset's header message");
    EXPECT_EQ(m_ui.Texts(Shown::Warning), told);
    EXPECT_EQ(bank, fixtures::BuiltBank({ReadBytes(first)}));
}

// One rule for the data blocks of a bank's presets, the one the send keeps: 32 for the Axe-Fx
// II; for the XL and XL+ as many as the first preset taken. Any other is told and left out.
TEST_F(BuildBankTest, PresetsOfAnotherDataBlockCountAreToldAndSkipped) {
    // Builds an XL preset with the given number of data blocks.
    const auto xl = [](const std::string& name, int blocks) {
        fixtures::PresetShape shape = fixtures::XlPreset(name);
        shape.dataBlocks = blocks;
        return fixtures::MakePreset(shape);
    };
    // clang-format off
    const struct { const char* name; std::vector<Bytes> presets; std::vector<size_t> taken; QStringList told; } kCases[] = {
        {"AxeFx2Fewer",   {Preset("A"), fixtures::MakePreset({.name = "B", .dataBlocks = 31})}, {0},    {"it has 31 data blocks where 32 belong"}},
        {"AxeFx2More",    {fixtures::MakePreset({.name = "A", .dataBlocks = 33}), Preset("B")}, {1},    {"it has 33 data blocks where 32 belong"}},
        {"XlAfterFirst",  {xl("A", 64), xl("B", 63), xl("C", 65), xl("D", 64)},               {0, 3}, {"it has 63 data blocks where 64 belong", "it has 65 data blocks where 64 belong"}},
        {"XlFirstCounts", {xl("A", 40), xl("B", 64), xl("C", 40)},                            {0, 2}, {"it has 64 data blocks where 40 belong"}},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        // Events are cleared for each row so warnings from earlier rows are not counted; each row
        // writes into a folder named after it.
        m_ui.events.clear();
        QStringList paths;
        for (size_t i = 0; i < row.presets.size(); ++i)
            paths.append(
                Put(std::string(row.name) + "/" + std::to_string(i) + ".syx", row.presets[i]));

        Bytes bank;
        ASSERT_TRUE(BuildFrom(paths, bank));

        QStringList told;
        // The skipped files pair in order with the row's told texts: in XlAfterFirst, A sets 64
        // blocks, so B (63) and C (65) are told and D is taken.
        QStringList skipped = paths;
        for (const size_t index : row.taken)
            skipped.removeOne(paths[static_cast<qsizetype>(index)]);
        for (qsizetype i = 0; i < skipped.size(); ++i)
            told.append("File " + skipped[i] + " is not a whole preset: " + row.told[i]);
        EXPECT_EQ(m_ui.Texts(Shown::Warning), told);
        const std::vector<sysex::t_preset> cut = sysex::CutBank(bank);
        ASSERT_GE(cut.size(), row.taken.size());
        // The taken presets fill slots in list order; taken {0, 2} gives names A then C.
        for (size_t slot = 0; slot < row.taken.size(); ++slot)
            EXPECT_EQ(cut[slot].presetName,
                      std::string(1, static_cast<char>('A' + row.taken[slot])));
    }
}

// No preset taken and no slot filled is no bank: it is refused, told, and the bank given is left
// as it was.
TEST_F(BuildBankTest, ABankOfNoPresetIsRefusedAndTold) {
    // A file of the first 300 bytes of a preset, which the build tells as cut short or broken.
    const QString cut = Put("in/cut.syx", fixtures::StartingWith(Preset("Cut"), 300));
    // clang-format off
    const struct { const char* name; QStringList paths; QStringList before; } kCases[] = {
        {"NoPresets",     {},    {}},
        {"NoneTaken",     {cut}, {"File " + cut + " is not a whole preset: a message in it is cut short or broken"}},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        m_ui.events.clear();
        // With fill off, a bank with no preset taken would hold nothing, so BuildBank returns
        // false and leaves the given bytes as they were.
        m_ui.reorderFill = false;
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkWithOrder(row.paths));
        Bytes bank{1, 2, 3};

        EXPECT_FALSE(m_doc.BuildBank(bank));

        QStringList told = row.before;
        told.append("No bank was written: it would hold no preset, since none was taken and the "
                    "free slots are not filled with empty presets.");
        EXPECT_EQ(m_ui.Texts(Shown::Warning), told);
        EXPECT_EQ(bank, Bytes({1, 2, 3}));
    }
}

// 129 presets, a dangling link at index 3 and one at the end make 131 entries; the first 128 are
// the link plus presets 0 to 126.
TEST_F(BuildBankTest, ALongerListIsCutTo128BeforeAnyFileOpens) {
    const QStringList presets = PutPresetsOfMixedLengths(129);
    const QString earlyGap = MakeLink("in/early gap.syx", "nowhere.syx");
    const QString lateGap = MakeLink("in/late gap.syx", "nowhere.syx");
    QStringList paths = presets;
    paths.insert(3, earlyGap);
    paths.append(lateGap);
    m_ui.reorderAnswers.push_back([paths](QStringList& list) {
        list = paths;
        return true; // OK with every entry: the document keeps the first 128
    });

    Bytes bank;
    ASSERT_TRUE(m_doc.BuildBank(bank));

    // The late link lies past entry 128, so it is never opened and never told.
    EXPECT_EQ(m_ui.Texts(Shown::Warning), QStringList("Could not open file " + earlyGap));
    EXPECT_EQ(bank, fixtures::BuiltBank(Contents(presets.first(127))));
    // 127 reads: the dangling link fails to open before any read is made.
    EXPECT_EQ(m_io.readCalls, 127);
    EXPECT_EQ(m_doc.PresetPaths(), paths.first(128));
}

// Cancel in the reorder dialog ends the build before any read, with no warning and the scanned
// paths kept.
TEST_F(BuildBankTest, CancelOpensNoFileAndLeavesEverythingAsItWas) {
    PutPresets("in", 3);
    m_doc.ScanFolder(PathOf("in"));
    const QStringList scanned = m_doc.PresetPaths();
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());

    Bytes bank{0xAA, 0xBB};
    EXPECT_FALSE(m_doc.BuildBank(bank));

    EXPECT_EQ(bank, Bytes({0xAA, 0xBB}));
    EXPECT_EQ(m_io.readCalls, 0);
    EXPECT_EQ(m_ui.Kinds(), std::vector<Shown>{Shown::ReorderDialog});
    EXPECT_EQ(m_doc.PresetPaths(), scanned);
}

TEST_F(BuildBankTest, AReadErrorEndsTheBuildAndNamesTheFile) {
    const QStringList presets = PutPresets("in", 5);
    // Read call 2, counting from zero, fails after 100 bytes, which is the third preset.
    m_io.readFault = {.failingCall = 2, .bytesBeforeFault = 100};

    Bytes bank{0xAA};
    EXPECT_FALSE(BuildFrom(presets, bank));

    EXPECT_EQ(bank, Bytes{0xAA});
    const QStringList told = m_ui.Texts(Shown::Warning);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(presets[2])) << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(FaultyContentIo::kReason)) << told.front().toStdString();
    // Three read calls show that the build stops at the fault and never reads the last two
    // presets.
    EXPECT_EQ(m_io.readCalls, 3);
}

// Changes the length of the file being read after bank assembly has opened it, just before the
// read: a preset written or cut short by another program meanwhile.
class ResizingContentIo : public FileContentIo {
public:
    // The path and size used at each read; the file is resized every time ReadAll runs.
    ResizingContentIo(QString path, uintmax_t newSize)
        : m_path(std::move(path)), m_newSize(newSize) {}
    // Resizes the file after it has been opened and just before the read, then reads through the
    // base class.
    bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) override {
        std::filesystem::resize_file(ToPath(m_path), m_newSize);
        return FileContentIo::ReadAll(device, buffer, reason);
    }

private:
    QString m_path;
    uintmax_t m_newSize;
};

TEST_F(BuildBankTest, AFileCutShortAfterItOpenedIsAReadError) {
    const QString preset = Put("in/one.syx", Preset("One"));
    // The file is cut to 100 bytes after it has been opened.
    ResizingContentIo io(preset, 100);
    CKestruneDoc document(m_ui, m_ui, io);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkWithOrder({preset}));

    Bytes bank{0xAA};
    EXPECT_FALSE(document.BuildBank(bank));

    EXPECT_EQ(bank, Bytes{0xAA});
    // A file shorter than the length it opened with is a read error, and the bank is left as
    // given.
    EXPECT_EQ(m_ui.Texts(Shown::Warning),
              QStringList("Could not read file " + preset +
                          "\nThe file ended before all of its bytes were read."));
}

TEST_F(BuildBankTest, AFileGrownAfterItOpenedGivesTheLengthItOpenedWith) {
    const Bytes one = Preset("One");
    const QString preset = Put("in/one.syx", one);
    // The file grows by 500 bytes after it has been opened.
    ResizingContentIo io(preset, one.size() + 500);
    CKestruneDoc document(m_ui, m_ui, io);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkWithOrder({preset}));

    Bytes bank;
    ASSERT_TRUE(document.BuildBank(bank));

    // Only the length taken when the file opened is read, so the bank holds the original preset
    // and no warning is shown.
    EXPECT_EQ(bank, fixtures::BuiltBank({one}));
    EXPECT_TRUE(m_ui.Texts(Shown::Warning).isEmpty());
}

TEST_F(BuildBankTest, BanksBuiltOneAfterTheOtherHaveTheSameEmptySlots) {
    const auto empty = sysex::EmptyPreset();
    // A copy of the empty preset's bytes taken before any build, to compare with after both
    // builds.
    const Bytes emptyBefore(empty.begin(), empty.end());
    const QString preset = Put("in/one.syx", Preset("One"));

    Bytes first;
    Bytes second;
    ASSERT_TRUE(BuildFrom({preset}, first));
    ASSERT_TRUE(BuildFrom({preset}, second));

    EXPECT_EQ(first, second);
    // Building does not change the bytes EmptyPreset gives.
    EXPECT_TRUE(std::equal(emptyBefore.begin(), emptyBefore.end(), empty.begin()));
}

} // namespace

namespace {

// Each preset is read into room that the one before it used: a longer file left out, or one cut
// short, between whole presets leaves none of its bytes in the bank.
TEST_F(BuildBankTest, PresetsLeftOutBetweenWholeOnesLeaveNothingOfThemInTheBank) {
    const Bytes a = Preset("A");
    const Bytes c = Preset("C");
    const Bytes e = fixtures::MakePreset({.name = "E", .presetNumber = 77});
    // Whole presets alternate with a 40-block preset and a cut-short file; only A, C and E must
    // reach slots 0 to 2.
    const QStringList paths = {
        Put("in/0.syx", a),
        Put("in/1.syx", fixtures::MakePreset({.name = "Longer", .dataBlocks = 40})),
        Put("in/2.syx", c),
        Put("in/3.syx", fixtures::StartingWith(Preset("Cut"), 3000)),
        Put("in/4.syx", e),
    };

    Bytes bank;
    ASSERT_TRUE(BuildFrom(paths, bank));

    EXPECT_EQ(bank, fixtures::BuiltBank({a, c, e}));
    EXPECT_EQ(m_ui.Texts(Shown::Warning),
              QStringList({"File " + paths[1] +
                               " is not a whole preset: it has 40 data blocks where 32 belong",
                           "File " + paths[3] +
                               " is not a whole preset: a message in it is cut short or broken"}));
    EXPECT_EQ(ReadBytes(paths[0]), a); // the files stay as they are
    EXPECT_EQ(ReadBytes(paths[4]), e);
}

} // namespace
