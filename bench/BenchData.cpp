/*
 * Writes the benchmark's files and trees from fixture presets and cabinet dumps. Each public
 * writer builds its names with Numbered and fills them through the helpers above it. WriteScanTree
 * passes one running preset number through every album and song, so each preset's name is unique
 * across the tree while file names repeat in every song folder. Folders appear through
 * create_directories on the deepest folder, which makes its parents too.
 */
#include "BenchData.h"

#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace benchdata {

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// The scan tree: 10 artist folders with 10 album folders of 5 song folders each (610 folders);
// 10 presets in each song folder (5,000); in each album 5 cabinet dumps named ".syx" (500,
// read and skipped) and 138 notes (never opened); 9 more notes in each artist folder. In all
// 20,000 entries below the root.
constexpr int kArtists = 10;
constexpr int kAlbums = 10;
constexpr int kSongs = 5;
constexpr int kPresetsPerSong = 10;
constexpr int kCabinetsPerAlbum = 5;
constexpr int kNotesPerAlbum = 138;
constexpr int kNotesPerArtist = 9;

// Pads the number on the left with zeros to three digits: 7 gives "Lead 007". A number of 1234
// keeps all four digits, because the pad count is clamped at zero.
std::string Numbered(const char* stem, int number) {
    std::string digits = std::to_string(number);
    digits.insert(0, 3 - std::min<size_t>(3, digits.size()), '0');
    return std::string(stem) + digits;
}

Bytes PresetNamed(const std::string& name, int number) {
    // The last field is the number modulo 128, so presets 5 and 133 share it, and only the name
    // tells them apart.
    return fixtures::MakePreset({name, 3, 32, static_cast<uint8_t>(number % 128)});
}

Bytes CabinetDump() {
    // Its sixth byte is 0x7A, not the 0x77 that the floor program's preset test looks for, so a
    // scan reads its lead and leaves it out.
    return fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 2048);
}

// Each note is 512 bytes of 'n', named from "notes 000.txt" up, with the same names in every
// folder.
void WriteNotes(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i)
        fixtures::WriteFile(folder / (Numbered("notes ", i) + ".txt"), Bytes(512, 'n'));
}

// presetNumber is a count shared with the caller. File names restart at "Lead 000" in each song,
// but the names inside the presets go on, from "Lead 0" to "Lead 4999" over the scan tree.
void WriteSong(const fs::path& song, int& presetNumber) {
    fs::create_directories(song);
    for (int i = 0; i < kPresetsPerSong; ++i, ++presetNumber)
        fixtures::WriteFile(song / (Numbered("Lead ", i) + ".syx"),
                            PresetNamed("Lead " + std::to_string(presetNumber), presetNumber));
}

void WriteAlbum(const fs::path& album, int& presetNumber) {
    // Songs come first because making a song folder also makes the album folder, which the cabinet
    // and note files below go into.
    for (int song = 0; song < kSongs; ++song)
        WriteSong(album / Numbered("Song ", song), presetNumber);
    for (int i = 0; i < kCabinetsPerAlbum; ++i)
        fixtures::WriteFile(album / (Numbered("Cab ", i) + ".syx"), CabinetDump());
    WriteNotes(album, kNotesPerAlbum);
}

} // namespace

void WritePresetFolder(const fs::path& folder) {
    fs::create_directories(folder);
    // Numbers run from 1 to 128 to give "Preset 001" to "Preset 128". Preset 128's last field
    // wraps to 0.
    for (size_t i = 1; i <= kBankPresets; ++i) {
        const std::string name = Numbered("Preset ", static_cast<int>(i));
        fixtures::WriteFile(folder / (name + ".syx"), PresetNamed(name, static_cast<int>(i)));
    }
}

void WriteBank(const fs::path& file) {
    std::vector<Bytes> presets;
    for (size_t slot = 0; slot < kBankPresets; ++slot) {
        // Every preset is made with number 0 and then renumbered to its slot, 0 to 127, so the
        // presets differ in slot as well as name.
        Bytes preset = PresetNamed(Numbered("Preset ", static_cast<int>(slot + 1)), 0);
        sysex::RenumberPreset(preset, static_cast<uint8_t>(slot));
        presets.push_back(std::move(preset));
    }
    fixtures::WriteFile(file, fixtures::Concat(presets));
}

void WriteScanTree(const fs::path& root) {
    int presetNumber = 0;
    for (int artist = 0; artist < kArtists; ++artist) {
        const fs::path artistFolder = root / Numbered("Artist ", artist);
        for (int album = 0; album < kAlbums; ++album)
            WriteAlbum(artistFolder / Numbered("Album ", album), presetNumber);
        // Runs after the albums, whose song folders have already made this artist folder.
        WriteNotes(artistFolder, kNotesPerArtist);
    }
}

void WritePresetTree(const fs::path& root, int presets) {
    constexpr int kPerFolder = 50;
    constexpr int kFoldersPerCollection = 20;
    for (int number = 0; number < presets; ++number) {
        // Preset 1234 falls in folder 1234 / 50 = 24, collection 24 / 20 = 1 and pack 24 % 20 = 4,
        // so it is written as "Collection 001/Pack 004/Lead 034.syx".
        const int folder = number / kPerFolder;
        const fs::path pack = root / Numbered("Collection ", folder / kFoldersPerCollection) /
                              Numbered("Pack ", folder % kFoldersPerCollection);
        // Numbers run in order, so a pack folder is made only at its first preset. With presets at
        // zero or below nothing is written, not even the root.
        if (number % kPerFolder == 0)
            fs::create_directories(pack);
        fixtures::WriteFile(pack / (Numbered("Lead ", number % kPerFolder) + ".syx"),
                            PresetNamed("Lead " + std::to_string(number), number));
    }
}

} // namespace benchdata
