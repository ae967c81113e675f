/*
 * Converts a list of numbers from one encoding id to another: the list is packed into a block of
 * the width the first converter reads, the route is run, and the result is unpacked into numbers
 * again. Plain numbers let a test compare results of any width in the same way.
 */
#ifndef KBL_TESTS_CONVERTTESTSUPPORT_H
#define KBL_TESTS_CONVERTTESTSUPPORT_H

// Helpers for the conversion tests: texts as vectors of unit values, and
// conversion along a route through the block runner.

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kbl/base/ConverterRoutes.h"

namespace KBLTest {

typedef std::vector<unsigned> Units;

inline Units bytesOf(const char* s, size_t n)
{
    Units u;
    // The cast stops a byte such as 0x82 from turning into 0xFFFFFF82 where char is signed.
    for (size_t i = 0; i < n; ++i)
        u.push_back(static_cast<unsigned char>(s[i]));
    return u;
}
inline Units bytesOf(const std::string& s) { return bytesOf(s.data(), s.size()); }

inline void fillBlock(KBL::UnitBlock& b, const Units& in, int width)
{
    // reset leaves the block with size 0, so the size is set once the units are in place.
    b.reset(width, in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (width == 1)
            b.units<char>()[i] = static_cast<char>(in[i]);
        else if (width == 2)
            b.units<unsigned short>()[i] = static_cast<unsigned short>(in[i]);
        else
            b.units<unsigned int>()[i] = in[i];
    }
    b.setSize(in.size());
}

inline Units unitsOf(const KBL::UnitBlock& b)
{
    Units u;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b.width() == 1)
            u.push_back(static_cast<unsigned char>(b.units<char>()[i]));
        else if (b.width() == 2)
            u.push_back(b.units<unsigned short>()[i]);
        else
            u.push_back(b.units<unsigned int>()[i]);
    }
    return u;
}

inline KBL::RouteRecord routeOf(int from, int to)
{
    KBL::RouteRecord r;
    // -2 marks a missing route; -1 is the value that ends a step list.
    if (!KBL::computeRoute(from, to, &r))
        r.steps[0] = -2;
    return r;
}

// Converts along the route from `from` to `to` with the block runner.
inline Units convertBlock(int from, int to, const Units& in)
{
    KBL::RouteRecord r = routeOf(from, to);
    // Must come before the table lookup below, since a negative step is no row. The odd unit
    // cannot be mistaken for an empty result.
    if (r.steps[0] < 0)
        return Units(1, 0xDEADBEEF);
    KBL::UnitBlock src, out;
    fillBlock(src, in, KBL::converterTable[r.steps[0]].inWidth);
    KBL::runRouteBlock(r.steps, src, out);
    return unitsOf(out);
}

inline std::string hexOf(const Units& u)
{
    std::string s;
    // Holds a space, up to eight hex digits and the terminator.
    char buf[16];
    for (size_t i = 0; i < u.size(); ++i) {
        snprintf(buf, sizeof buf, i ? " %02X" : "%02X", u[i]);
        s += buf;
    }
    return s;
}

} // namespace KBLTest

#endif
