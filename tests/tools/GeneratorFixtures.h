// Shared helpers of the event generator tests: temporary folders, small SQLite
// files, and the events of whole years computed once per test program.
#pragma once

#include "EventGenerator.h"
#include "UtTime.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "selwick-eventgen-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string str() const { return path_.string(); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Runs sql on the SQLite file at path (created when missing); throws on failure.
inline void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failure;
    if (opened != SQLITE_OK) {
        failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            failure = message ? message : "sqlite3_exec failed";
            sqlite3_free(message);
        }
    }
    sqlite3_close(db);
    if (!failure.empty())
        throw std::runtime_error(path.string() + ": " + failure);
}

inline std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in a folder that are not `moon.db` or `planets.db` (left-over temporary files).
inline std::vector<std::string> OtherFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "moon.db" && name != "planets.db")
            names.push_back(name);
    }
    return names;
}

// The events of one whole year with the default settings, computed once.
inline const selwick::eventgen::GeneratedEvents& EventsOfYear(int year) {
    static std::map<int, selwick::eventgen::GeneratedEvents> cache;
    auto found = cache.find(year);
    if (found == cache.end()) {
        selwick::eventgen::GeneratorOptions options;
        options.fromYear = year;
        options.toYear = year;
        found = cache.emplace(year, selwick::eventgen::GenerateEvents(options)).first;
    }
    return found->second;
}

// The table `name` of a generated file.
inline const selwick::eventgen::GeneratedTable& Table(const selwick::eventgen::GeneratedFile& file,
                                                      const std::string& name) {
    for (const auto& table : file.tables)
        if (table.name == name)
            return table;
    throw std::runtime_error("no table " + name + " in " + file.fileName);
}
