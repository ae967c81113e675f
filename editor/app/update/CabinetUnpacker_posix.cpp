/*
 * Refuses every cabinet with error 193 and operation code 0; whoever catches the pointer has to
 * delete it.
 */
#include "editor/app/update/CabinetUnpacker.h"

#include "editor/model/common/ErrorMsg.h"

void unpackCabinet(const PathString&, const PathString&, const PathString&) {
    ErrorMsg* e = new ErrorMsg(193, static_cast<const char*>(nullptr));
    e->formatW(reinterpret_cast<const unsigned short*>(kCabinetSetupFailed), 0);
    throw e;
}
