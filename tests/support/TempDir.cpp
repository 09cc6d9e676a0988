#include "support/TempDir.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace kelmora::testing {

TempDir::TempDir() {
    // A name no folder has yet, made here: a process id comes back (Wine hands them out again
    // at once), and a folder a killed test left behind is never entered or removed by
    // another, whatever it holds.
    static std::atomic<int> counter{0};
    static const unsigned salt = std::random_device{}();
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
        path_ = temp / ("kelmora-test-" + std::to_string(::getpid()) + "-" + std::to_string(salt) +
                        "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(path_)) return;
        if (attempt == 100) throw std::runtime_error("no new folder in " + temp.string());
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission that a test took away, so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void MakeTree(const std::filesystem::path& root, const std::vector<Entry>& entries) {
    std::filesystem::create_directories(root);
    for (const Entry& e : entries) {
        const std::filesystem::path at = root / e.name;
        if (e.name.ends_with('/')) {
            std::filesystem::create_directories(at);
        } else {
            std::filesystem::create_directories(at.parent_path());
            WriteFile(at, e.content);
        }
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> TreeListing(const std::filesystem::path& root) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Lexically: resolving would name a link after its target, and fail on deep trees.
        names.insert(entry.path().lexically_relative(root).generic_string() +
                     (entry.is_directory() ? "/" : ""));
    }
    return names;
}

std::map<std::string, std::string> TreeContents(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const std::string& name : TreeListing(root))
        tree[name] = name.ends_with('/') ? "" : ReadFile(root / name);
    return tree;
}

}  // namespace kelmora::testing
