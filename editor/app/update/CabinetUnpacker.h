#ifndef EDITOR_APP_UPDATE_CABINETUNPACKER_H
#define EDITOR_APP_UPDATE_CABINETUNPACKER_H

#include "editor/model/files/PathString.h"

// Unpacks the cabinet `cabinetName` of `cabinetFolder` (which ends with a
// backslash) into `destination`, with the system's cabinet decompressor.
// Every file goes below the destination, its folders made on the way, with
// the date and time stored for it and no attributes but read-only, hidden
// and archive (see CabinetNames.h); a stored name that would leave the
// destination stops the unpacking.
//
// Failures throw an ErrorMsg on the heap: code 193 when the decompressor
// cannot be set up, 194 when a file cannot be unpacked. The native side has
// no cabinet decompressor and always throws 193.
void unpackCabinet(const PathString& destination, const PathString& cabinetName, const PathString& cabinetFolder);

// The messages of the two errors; %d takes the decompressor's error code.
extern const char16_t kCabinetSetupFailed[];
extern const char16_t kCabinetCopyFailed[];

#endif
