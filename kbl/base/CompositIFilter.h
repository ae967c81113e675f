#ifndef KBL_BASE_COMPOSITIFILTER_H
#define KBL_BASE_COMPOSITIFILTER_H

#include "kbl/base/IFilter.h"
#include "kbl/base/LinkList.h"

namespace KBL {

// A chain of input filters read as one. The first filter added reads the
// composite's source, each later one its predecessor, and the composite's
// reader reads the last one added (the reading end).
//
// The composite owns the filters of its chain and deletes them; it never
// deletes its source.
class CompositIFilter : public IFilter {
public:
    CompositIFilter();
    ~CompositIFilter() override;
    CompositIFilter(const CompositIFilter&) = delete;
    CompositIFilter& operator=(const CompositIFilter&) = delete;

    unsigned unitMask() override;
    bool rewind() override;
    bool isReady() override;

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;

    // Also sets the source of the far end of the chain.
    void setSource(IFlow* source) override;
    unsigned sourceUnitMask() override;

    // Puts a filter at the reading end; it reads what the chain read so far.
    virtual void add(IFilter* filter);
    // Removes and deletes every filter of the chain.
    virtual void clear();

protected:
    // The reading end first.
    LinkList<IFilter> filters;

private:
    template <class T> T readThrough();
};

} // namespace KBL

#endif
