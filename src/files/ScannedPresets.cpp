/*
 * Keeps presets in one copy-on-write Data: folder paths run together in folders with folderStarts
 * marking each start, and each preset's leaf name then stored name run together in text, found
 * through a 12-byte Record. Every change goes through Own, which copies the Data first when
 * another store shares it, so the other copies see no change. Paths and names are rebuilt from
 * these byte ranges on each read.
 */
#include "ScannedPresets.h"

#include "NativeName.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// These limits match the widths in Record: a 16-bit leafLength, an 8-bit nameLength, and 32-bit
// offsets into folders and text.
constexpr size_t kLongestLeaf = std::numeric_limits<uint16_t>::max();
constexpr size_t kLongestStoredName = std::numeric_limits<uint8_t>::max();
constexpr size_t kLargestText = std::numeric_limits<uint32_t>::max();

std::string_view ViewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

} // namespace

// A use_count above 1 means another store holds the same Data, so it is copied before any change;
// the first change makes a fresh Data.
ScannedPresets::Data& ScannedPresets::Own() {
    if (!m_data)
        m_data = std::make_shared<Data>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
    return *m_data;
}

// A folder ends where the next one starts, and the last one at the end of folders: for folders
// "/a//bb/" with starts {0, 3}, folder 0 is "/a/" and folder 1 is "/bb/".
std::string_view ScannedPresets::FolderOf(const Record& record) const {
    const Data& data = *m_data;
    const size_t start = data.folderStarts[record.folder];
    const size_t end = record.folder + 1 < data.folderStarts.size()
                           ? data.folderStarts[record.folder + 1]
                           : data.folders.size();
    return std::string_view(data.folders).substr(start, end - start);
}

QByteArray ScannedPresets::EncodedPath(size_t row) const {
    const Record& record = m_data->records[row];
    const std::string_view folder = FolderOf(record);
    // The path is allocated once, uninitialized, and the folder and leaf bytes are copied in with
    // no conversion.
    QByteArray path(static_cast<qsizetype>(folder.size() + record.leafLength), Qt::Uninitialized);
    std::copy(folder.begin(), folder.end(), path.begin());
    std::copy_n(m_data->text.data() + record.leafStart, record.leafLength,
                path.begin() + static_cast<qsizetype>(folder.size()));
    return path;
}

QString ScannedPresets::Path(size_t row) const {
    return PathFromNative(EncodedPath(row));
}

QString ScannedPresets::StoredName(size_t row) const {
    const Record& record = m_data->records[row];
    // The stored name lies right after the leaf in text; Latin-1 makes one character of each byte.
    return QString::fromLatin1(m_data->text.data() + record.leafStart + record.leafLength,
                               record.nameLength);
}

ScannedPreset ScannedPresets::operator[](size_t row) const {
    return {Path(row), StoredName(row), ModelByte(row)};
}

uint32_t ScannedPresets::AddFolder(std::string_view encodedFolder) {
    Data& data = Own();
    // The 1 leaves room for the separator that may be added below.
    if (data.folders.size() + encodedFolder.size() + 1 > kLargestText)
        throw std::length_error("folders outgrow the store"); // untranslated: never shown
    data.folderStarts.push_back(static_cast<uint32_t>(data.folders.size()));
    data.folders += encodedFolder;
    if (!encodedFolder.ends_with('/'))
        data.folders += '/';
    return static_cast<uint32_t>(data.folderStarts.size() - 1);
}

void ScannedPresets::Append(uint32_t folder, std::string_view leaf, std::string_view storedName,
                            uint8_t modelByte) {
    Data& data = Own();
    if (folder >= data.folderStarts.size() || leaf.size() > kLongestLeaf)
        throw std::invalid_argument(
            "no such folder, or too long a name"); // untranslated: never shown
    // A stored name that is too long is cut to 255 bytes, while a leaf that is too long is
    // refused.
    storedName = storedName.substr(0, kLongestStoredName);
    if (data.text.size() + leaf.size() + storedName.size() > kLargestText)
        throw std::length_error("names outgrow the store"); // untranslated: never shown
    data.records.push_back({folder, static_cast<uint32_t>(data.text.size()),
                            static_cast<uint16_t>(leaf.size()),
                            static_cast<uint8_t>(storedName.size()), modelByte});
    data.text += leaf;
    data.text += storedName;
}

void ScannedPresets::push_back(const ScannedPreset& preset) {
    const QByteArray path = NativeName(preset.path);
    const qsizetype separator = path.lastIndexOf('/');
    const std::string_view whole = ViewOf(path);
    const std::string_view folder =
        separator < 0 ? std::string_view() : whole.substr(0, static_cast<size_t>(separator + 1));
    // Each pushed preset gets a folder entry of its own, even when the folder repeats, and no
    // separator is added, since the folder already ends with '/' or is empty for a bare name.
    const uint32_t folderNumber = [&] {
        Data& data = Own();
        data.folderStarts.push_back(static_cast<uint32_t>(data.folders.size()));
        data.folders += folder;
        return static_cast<uint32_t>(data.folderStarts.size() - 1);
    }();
    const QByteArray name = preset.storedName.toLatin1();
    Append(folderNumber, whole.substr(folder.size()), ViewOf(name), preset.modelByte);
}

size_t ScannedPresets::HeldBytes() const {
    if (!m_data)
        return 0;
    // Capacities are counted rather than sizes, and every store that shares a Data counts all of
    // it.
    return sizeof(Data) + m_data->folders.capacity() +
           m_data->folderStarts.capacity() * sizeof(uint32_t) + m_data->text.capacity() +
           m_data->records.capacity() * sizeof(Record);
}
