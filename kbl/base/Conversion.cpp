/*
 * Converts between encodings given by id, as a filter chain or over a whole text, and creates
 * detectors by id. convertText() looks the pair up in filterRoutes and runs the route over one
 * block when the unit widths fit; otherwise it pumps the source through a chain from
 * createConverter(). encodingModuleHook(true) has to run first, because without the dictionary no
 * pair of different ids has a route.
 */
#include "kbl/base/Conversion.h"

#include "kbl/base/ConverterRoutes.h"
#include "kbl/base/Conveyer.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/base/StringOFlow.h"

namespace KBL {

namespace {

template <class D> Detector* createDetectorOf() { return new D(); }

const IFilterDictionaryEntry* findRoute(int from, int to)
{
    if (!filterRoutes)
        return nullptr;
    // Must match the key built in buildFilterDictionary(): from 2 to 8 gives 2 * 65536 + 8 =
    // 131080.
    int key = static_cast<int>((static_cast<unsigned>(from) << 16) + static_cast<unsigned>(to));
    return filterRoutes->find(&key);
}

// The whole text through the block runner: the same units as pumping the
// chain, without a virtual call per unit. Only for routes whose first step
// reads the source's width and whose last step delivers the destination's.
template <class S, class D>
bool convertByBlocks(const IFilterDictionaryEntry* route, const TSubString<S>* src, TString<D>* dst)
{
    int n = countRouteSteps(route->steps);
    // From char to unsigned short, for example, the first step must take 1-byte units and the last
    // deliver 2-byte ones. Returning false here leaves dst untouched, so convertText() can still
    // fall back on the chain.
    if (n == 0 || converterTable[route->steps[0]].inWidth != static_cast<int>(sizeof(S)) ||
        converterTable[route->steps[n - 1]].outWidth != static_cast<int>(sizeof(D)))
        return false;
    UnitBlock in, out;
    in.borrow(src->data(), src->length(), sizeof(S));
    runRouteBlock(route->steps, in, out);
    dst->append(out.units<D>(), static_cast<unsigned>(out.size()));
    return true;
}

template <class S, class D> bool convertText(int from, int to, const TSubString<S>* src, TString<D>* dst)
{
    dst->clear();
    // Equal ids skip the lookup because the dictionary has no entry for them; createConverter()
    // serves them with a pass-through chain.
    if (src && from != to) {
        const IFilterDictionaryEntry* route = findRoute(from, to);
        if (!route)
            return false;
        if (convertByBlocks(route, src, dst))
            return true;
    }
    CompositIFilter* chain = createConverter(from, to);
    if (!chain)
        return false;
    StringIFlow<S> input(src);
    StringOFlow<D> output(dst);
    // The chain now refers to `input`, so both exits below delete it while `input` still exists.
    chain->setSource(&input);
    try {
        Conveyer conveyer(chain, &output);
        conveyer.run();
    } catch (const IOException&) {
        delete chain;
        return false;
    }
    delete chain;
    return true;
}

} // namespace

// The row with id 0 ends the scan in createDetector().
const DetectorFactory detectorFactoryTable[4] = {
    {ENC_JA_DETECTOR, &createDetectorOf<JaDetector>},
    {ENC_XML_DETECTOR, &createDetectorOf<XmlDetector>},
    {ENC_HTML_DETECTOR, &createDetectorOf<HtmlDetector>},
    {0, nullptr},
};

CompositIFilter* createConverter(int from, int to)
{
    // Equal ids are not checked against the routes, so even an id that no route knows gets a
    // chain.
    if (from == to) {
        CompositIFilter* chain = new CompositIFilter();
        chain->add(new IFilter(UNIT_ALL, UNIT_ALL, nullptr));
        return chain;
    }
    const IFilterDictionaryEntry* route = findRoute(from, to);
    if (!route)
        return nullptr;
    CompositIFilter* chain = new CompositIFilter();
    appendRouteFilters(route->steps, chain);
    return chain;
}

bool convertText8To8(int from, int to, const TSubString<char>* src, TString<char>* dst)
{
    return convertText(from, to, src, dst);
}

bool convertText16To8(int from, int to, const TSubString<unsigned short>* src, TString<char>* dst)
{
    return convertText(from, to, src, dst);
}

bool convertText32To8(int from, int to, const TSubString<unsigned int>* src, TString<char>* dst)
{
    return convertText(from, to, src, dst);
}

bool convertText8To16(int from, int to, const TSubString<char>* src, TString<unsigned short>* dst)
{
    return convertText(from, to, src, dst);
}

Detector* createDetector(int id)
{
    for (const DetectorFactory* f = detectorFactoryTable; f->id; ++f)
        if (f->id == id)
            return f->create();
    return nullptr;
}

void deleteConverter(IFilter* filter) { delete filter; }

void deleteConverter(Detector* detector) { delete detector; }

int detectEncoding(Detector* detector, const void* data, unsigned length)
{
    FixedMemIFlow input(data, length);
    return detector->detect(&input);
}

bool encodingModuleHook(bool start)
{
    if (start) {
        buildEncodingNameDictionary();
        buildFilterDictionary();
    } else {
        destroyFilterDictionary();
        // destroyFilterDictionary() leaves the pointer as it was; null makes findRoute() answer
        // "no route" instead of using a deleted dictionary.
        filterRoutes = nullptr;
        delete encodingNames;
        encodingNames = nullptr;
    }
    return true;
}

} // namespace KBL
