// Small dumps built in code for tests: a preset with a given name, model byte and size, banks of
// such presets, and where the real device dumps are.
#pragma once

#include "sysex/DumpFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct PresetShape {
    std::string name; // written into values 2..32 of the first data block, space padded
    uint8_t modelByte = 3;
    int dataBlocks = 32;       // data blocks of 202 bytes each
    uint8_t presetNumber = 0;  // header byte 7: the slot
    uint8_t bankIndex = 0;     // header byte 6: 0 for bank A, 7F with slot 0 for the edit buffer
    uint8_t headerTail = 0x10; // header byte 9
};

// The XL and XL+ as far as it is known: 64 data blocks (12,951 bytes a preset), model byte 6 or
// 7, the Axe-Fx II's header layout and name field, and header byte 9 20 on the XL+. All of it is
// reported, not checked against a real dump: none is public.
inline constexpr int kXlDataBlocks = 64;
PresetShape XlPreset(std::string name, uint8_t modelByte = sysex::kModelXl);

// A well-formed single preset: header message, data blocks, footer (the XOR of every value, as
// the unit writes it); every check byte valid.
// The name's bytes go in as they are (control bytes and bytes above 0x7F included), at most 31.
Bytes MakePreset(const PresetShape& shape);

// A user cab (IR) dump as the unit sends one: a header message (function 7A, payload slot 00 10),
// 64 data messages (7B) of 32 words in 5 septets, the name in the first 8 words (4 characters a
// word, NUL padded, at most 32) and made-up samples after it, and a footer (7C) with the XOR of
// all words. Every check byte valid.
// The XL and XL+ header is 12 bytes, bank and slot: `slot` is its bank byte there, and 00 its
// slot byte.
Bytes MakeCabDump(const std::string& name, uint8_t slot = 0x7F, uint8_t modelByte = 3);
// The same with the header's slot bytes as given (one on the Axe-Fx II, bank and slot on the XL
// and XL+), and the samples made up from `seed`, so that two cabs of one name differ.
Bytes MakeCabDumpAt(const std::string& name, const Bytes& slotBytes, uint8_t modelByte = 3,
                    uint32_t seed = 0);

// One message of a first-generation Axe-Fx bank dump (maker id 00 00 7D, model 00, function 04),
// shortened to `payload` bytes of made-up data.
Bytes FirstGenerationBank(size_t payload = 64);

// `length` bytes that begin with `head` and are zero after it (head is cut to length).
Bytes StartingWith(const Bytes& head, size_t length);

// Presets back to back.
Bytes Concat(const std::vector<Bytes>& parts);

// The bank the document builds from these presets (at most 128; more throw
// std::invalid_argument): each renumbered to its slot of bank A, the embedded empty preset in
// every slot after them up to 128.
Bytes BuiltBank(const std::vector<Bytes>& presets);

// Folder of the real device dumps, or none when it is absent (tests then skip, saying so).
std::optional<std::filesystem::path> RealDataDir();

// Whole-file helpers for test set-up; they throw std::runtime_error when the file system fails.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// A fresh folder under the system's temporary folder, removed with all it holds at scope end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace fixtures
