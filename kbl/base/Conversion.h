#ifndef KBL_BASE_CONVERSION_H
#define KBL_BASE_CONVERSION_H

#include "kbl/base/CompositIFilter.h"
#include "kbl/base/Detector.h"
#include "kbl/base/TString.h"

namespace KBL {

// A new converter chain from one encoding to another, owned by the caller
// (delete it with deleteConverter), or null when there is no route. Equal
// ids give a chain that passes units of every width unchanged. The caller
// sets the chain's source and reads units of the target's width.
CompositIFilter* createConverter(int from, int to);

// Convert a whole text: `dst` is emptied, then receives the converted text.
// False when there is no route, or when the route's widths do not fit the
// source or the destination (dst then keeps what arrived before the
// failure); a null source view counts as a closed input and gives false.
bool convertText8To8(int from, int to, const TSubString<char>* src, TString<char>* dst);
bool convertText16To8(int from, int to, const TSubString<unsigned short>* src, TString<char>* dst);
bool convertText32To8(int from, int to, const TSubString<unsigned int>* src, TString<char>* dst);
bool convertText8To16(int from, int to, const TSubString<char>* src, TString<unsigned short>* dst);

// A new detector for the ids 40 (Japanese), 41 (XML) and 42 (HTML); null for
// any other id.
Detector* createDetector(int id);
// Deletes a converter chain or a detector through its virtual destructor;
// null is allowed.
void deleteConverter(IFilter* filter);
void deleteConverter(Detector* detector);
// Runs the detector over `length` bytes at `data`; 0 when it cannot decide.
int detectEncoding(Detector* detector, const void* data, unsigned length);

// The module hook of code conversion (slot 2): builds the name and route
// dictionaries at the start and destroys them at the stop.
bool encodingModuleHook(bool start);

struct DetectorFactory {
    int id;
    Detector* (*create)();
};
extern const DetectorFactory detectorFactoryTable[4];

} // namespace KBL

#endif
