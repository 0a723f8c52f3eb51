// The presets a folder scan found, kept compactly for a build of any size: each folder's path
// once, each file's leaf name and stored name in one byte buffer, as the system and the preset
// give them, and a 12-byte record a preset. The scan's result, the document, the Reorder request
// and the command line all hold the same store: a copy shares it (a change made through a copy
// leaves the others as they were). A QString is made only where a path or name is shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One found preset, made from the store when it is asked for.
struct ScannedPreset {
    QString path;
    QString storedName;    // the name inside the preset, which may differ from the file name
    uint8_t modelByte = 3; // header byte 4
};

class ScannedPresets {
public:
    // Presets in the order they were added; what `begin` and `end` give.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ScannedPreset;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ScannedPreset;

        const_iterator() = default;
        const_iterator(const ScannedPresets* presets, size_t row)
            : m_presets(presets), m_row(row) {}
        ScannedPreset operator*() const { return (*m_presets)[m_row]; }
        const_iterator& operator++() {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_row;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_row == other.m_row; }

    private:
        const ScannedPresets* m_presets = nullptr;
        size_t m_row = 0;
    };

    size_t size() const { return m_data ? m_data->records.size() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    ScannedPreset operator[](size_t row) const;
    ScannedPreset front() const { return (*this)[0]; }

    // The path as the system holds it, byte for byte, starting with the folder as it was given.
    QByteArray EncodedPath(size_t row) const;
    // The path as the program shows and opens it.
    QString Path(size_t row) const;
    QString StoredName(size_t row) const;
    uint8_t ModelByte(size_t row) const { return m_data->records[row].modelByte; }

    // A folder that presets are added under: its path in the system's encoding, as it was given;
    // a separator is put after it unless it ends with one. Gives the folder's number.
    uint32_t AddFolder(std::string_view encodedFolder);
    // A preset named `leaf` (in the system's encoding, at most 65,535 bytes) in a folder added
    // before; its stored name holds at most 255 bytes, those after are not kept.
    void Append(uint32_t folder, std::string_view leaf, std::string_view storedName,
                uint8_t modelByte);
    // A preset known by its full path (a face or a test that has no scan): its folder is what
    // stands before its last separator.
    void push_back(const ScannedPreset& preset);
    void clear() { m_data.reset(); }

    // The bytes the store holds on the heap, its unused room included.
    size_t HeldBytes() const;

private:
    struct Record {
        uint32_t folder;
        uint32_t leafStart; // in text: the leaf name, then the stored name
        uint16_t leafLength;
        uint8_t nameLength;
        uint8_t modelByte;
    };
    static_assert(sizeof(Record) == 12);
    struct Data {
        std::string folders;                // each folder's path with its separator
        std::vector<uint32_t> folderStarts; // where each folder starts in folders, and its end
        std::string text;                   // leaf and stored names, one preset after another
        std::vector<Record> records;
    };

    // The data this store may change: its own, unshared.
    Data& Own();
    std::string_view FolderOf(const Record& record) const;

    std::shared_ptr<Data> m_data;
};
