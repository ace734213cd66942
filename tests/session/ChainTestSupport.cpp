// Out of line, so that only this source builds a record's and the fixture's
// members (see ChainTestSupport.h).
#include "tests/session/ChainTestSupport.h"

namespace chain_test {

void DeleteRecord::operator()(SessionInfo* record) const
{
    delete record;
}

RecordPtr newRecord()
{
    return RecordPtr(new SessionInfo());
}

ChainTest::ChainTest() = default;
ChainTest::~ChainTest() = default;

} // namespace chain_test
