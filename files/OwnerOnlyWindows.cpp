// Owner-only files on Windows: a partial output carries an access list of its own that lets
// only the user the program runs as in, until it is complete and takes what its folder hands
// down, as POSIX gives it mode 0600 and then the umask's permissions.

#if defined(_WIN32)

#include "WindowsSystem.h"  // windows.h, which aclapi.h needs first

#include <aclapi.h>

namespace kelmora::windows {

namespace {

// Whether the file's file system keeps access lists: FAT and exFAT (a USB stick) keep none,
// so a file there is nobody's alone and is left as it is made.
bool KeepsAccessLists(HANDLE file) {
    DWORD flags = 0;
    return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr,
                                           0) &&
           (flags & FILE_PERSISTENT_ACLS) != 0;
}

// The number of entries in the open file's access list; 0 also when it cannot be read.
DWORD AccessEntries(HANDLE file) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                          nullptr, &descriptor) != ERROR_SUCCESS)
        return 0;
    const DWORD entries = acl != nullptr ? acl->AceCount : 0;
    ::LocalFree(descriptor);
    return entries;
}

}  // namespace

OwnerOnlySecurity::OwnerOnlySecurity(const std::filesystem::path& shown) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    const OwnedHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, user_.data(), size, &size))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid;

    // One entry: every right for that user. The list is protected: nothing is inherited.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid);
    acl_.resize(aclSize);
    const PACL acl = reinterpret_cast<PACL>(acl_.data());
    if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
        !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
}

void OwnerOnlySecurity::Apply(HANDLE file, const std::filesystem::path& shown) {
    if (!KeepsAccessLists(file)) return;
    const DWORD error = ::SetSecurityInfo(
        file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, reinterpret_cast<PACL>(acl_.data()), nullptr);
    if (error != ERROR_SUCCESS) ThrowSystem(FileOp::Create, shown, error);
}

void InheritFromFolder(HANDLE file, const std::filesystem::path& shown) {
    if (!KeepsAccessLists(file)) return;
    // No entries of its own, and unprotected: the system puts in what the folder hands down.
    ACL empty{};
    if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    DWORD error = ::SetSecurityInfo(
        file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, &empty, nullptr);
    if (error != ERROR_SUCCESS) ThrowSystem(FileOp::Create, shown, error);
    if (AccessEntries(file) > 0) return;
    // A folder that hands nothing down left the file open to nobody, not even its owner. A
    // file made there gets the access the user's logon gives new objects: so does this one.
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    const OwnedHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenDefaultDacl, nullptr, 0, &size);
    std::vector<unsigned char> usual(size);
    if (size == 0 || !::GetTokenInformation(token, TokenDefaultDacl, usual.data(), size, &size))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
    error = ::SetSecurityInfo(
        file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, reinterpret_cast<TOKEN_DEFAULT_DACL*>(usual.data())->DefaultDacl,
        nullptr);
    if (error != ERROR_SUCCESS) ThrowSystem(FileOp::Create, shown, error);
}

}  // namespace kelmora::windows

#endif
