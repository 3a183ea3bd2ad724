/*
 * Turns an open folder's volume serial number and file ID into fixed-width hex after a common
 * prefix, so each process that asks about one folder arrives at the same name.
 */
#include "platform/windows/folder_claim_name_windows.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace printdesk::platform {
namespace {

void append_hex(std::wstring* text, std::uint64_t value) {
  // Sixteen digits and the terminating null: 0x2a becomes 000000000000002a.
  wchar_t digits[17];
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(value));
  *text += digits;
}

}  // namespace

HANDLE open_folder_for_identity(const wchar_t* folder) {
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS; the caller closes the
  // handle.
  return CreateFileW(folder, FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool claim_object_name(HANDLE folder, std::wstring* name) {
  *name = L"Global\\printdesk-folder-claim-";
  // The 128-bit file ID where the file system has one (ReFS needs it), else
  // the 64-bit index every file system gives.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id)) {
    append_hex(name, id.VolumeSerialNumber);
    *name += L'-';
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id.FileId.Identifier);
    std::memcpy(halves, id.FileId.Identifier, sizeof halves);
    // Windows is little-endian, so halves[1] is the high half and goes first.
    append_hex(name, halves[1]);
    append_hex(name, halves[0]);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folder, &info)) return false;
  append_hex(name, info.dwVolumeSerialNumber);
  *name += L'-';
  // A zero high half gives the index the same 32-digit layout.
  append_hex(name, 0);
  append_hex(name, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  return true;
}

}  // namespace printdesk::platform
