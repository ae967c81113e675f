#ifndef LEGACY_VRN_CORE_TEMPORARYNAMES_H
#define LEGACY_VRN_CORE_TEMPORARYNAMES_H

// The names of a job's intermediate files in the temporary folder (which
// ends in a separator), made unique by the process id.

#include <string>

namespace legacy {

// The LD2 data of an LD3 output. Never a name beside the output: that name
// may be the input itself or a file of the user's.
inline std::string ld2IntermediatePath(const std::string& temporaryFolder, const std::string& processId) {
    return temporaryFolder + "$ld" + processId + ".ble";
}

// The LD2 data an LD3 input is converted into, and the input's copy.
inline std::string ld3InputCopyPath(const std::string& temporaryFolder, const std::string& processId) {
    return temporaryFolder + "$pr" + processId + ".ld";
}
inline std::string ld3InputDataPath(const std::string& temporaryFolder, const std::string& processId) {
    return temporaryFolder + "$pr" + processId + ".ble";
}

} // namespace legacy

#endif
