/*
 * Builds trees of test entries inside the fixture's temporary folder. Each builder joins a
 * relative path onto m_temp's path, creates any missing parent folders first, makes the entry and
 * returns the full path as a QString.
 */
#include "WorkflowTest.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

QString WorkflowTest::PathOf(const std::string& relative) const {
    return ToQString(m_temp.Path() / relative);
}

QString WorkflowTest::Put(const std::string& relative, const Bytes& bytes) {
    const fs::path path = m_temp.Path() / relative;
    fs::create_directories(path.parent_path());
    fixtures::WriteFile(path, bytes);
    return ToQString(path);
}

QString WorkflowTest::MakeFolder(const std::string& relative) {
    fs::create_directories(m_temp.Path() / relative);
    return PathOf(relative);
}

QString WorkflowTest::MakeLink(const std::string& relative, const std::string& target) {
    const fs::path path = m_temp.Path() / relative;
    fs::create_directories(path.parent_path());
    // The target is stored exactly as given and need not exist, so a relative target resolves
    // against the link's own folder, not the temporary folder.
    fs::create_symlink(target, path);
    return ToQString(path);
}

QString WorkflowTest::MakeFifo(const std::string& relative) {
    const fs::path path = m_temp.Path() / relative;
    fs::create_directories(path.parent_path());
    // mkfifo fails on an existing path, among other cases; throwing stops the test instead of
    // letting it go on without the FIFO.
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a FIFO at " + path.string());
    return ToQString(path);
}

QStringList WorkflowTest::PutPresets(const std::string& folder, int count) {
    QStringList paths;
    // A count of zero writes nothing and returns an empty list.
    for (int i = 0; i < count; ++i)
        paths.append(
            Put(folder + "/" + std::to_string(i) + ".syx", Preset("Preset " + std::to_string(i))));
    return paths;
}

Bytes WorkflowTest::Preset(const std::string& name) {
    // Every preset gets the same presetNumber, so files built here differ only in their name.
    return fixtures::MakePreset({.name = name, .presetNumber = 0x7F});
}

Bytes WorkflowTest::ReadBytes(const QString& path) {
    return fixtures::ReadFile(ToPath(path));
}

std::vector<std::string> WorkflowTest::NamesIn(const QString& folder) {
    std::vector<std::string> names;
    // directory_iterator yields entries in no fixed order, hence the sort.
    for (const auto& entry : fs::directory_iterator(ToPath(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
