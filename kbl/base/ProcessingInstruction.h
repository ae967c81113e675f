#ifndef KBL_BASE_PROCESSINGINSTRUCTION_H
#define KBL_BASE_PROCESSINGINSTRUCTION_H

#include "kbl/base/Node.h"

namespace KBL {

// A processing instruction: the target is the node name, the data after it
// the node value.
class ProcessingInstruction : public Node {
public:
    // Null pointers give an empty target and empty data.
    ProcessingInstruction(Document* owner, const TSubString<char>* target,
                          const TSubString<char>* data);
    ProcessingInstruction(const ProcessingInstruction& src) : Node(src) {}
    ~ProcessingInstruction() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

} // namespace KBL

#endif
