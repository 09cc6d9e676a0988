#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const {
        return path_ / std::filesystem::path(std::string(name));
    }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// One entry of a test tree: a name ending in "/" is a folder, anything else a file.
struct Entry {
    std::string name;
    std::string content;
};
// Makes `root` and every entry below it, with the folders the names pass through.
void MakeTree(const std::filesystem::path& root, const std::vector<Entry>& entries);
std::string ReadFile(const std::filesystem::path& path);
// Every path below a folder, relative to it, folders included.
std::set<std::string> TreeListing(const std::filesystem::path& root);
// Every entry below `root` with its content, folders ending in "/" with none.
std::map<std::string, std::string> TreeContents(const std::filesystem::path& root);

}  // namespace kelmora::testing
