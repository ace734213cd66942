// A session record's copy of a device object's property, chained as the
// session chains its records: the object's side first, so the copy takes
// the object's value and a change of either side reaches the other. The
// copy answers each change of the object through setAlways while that
// change is still announced, which is what a write of the object must not
// send twice. Unchained when it goes.
#pragma once

#include "common/Chain.h"

namespace device_test {

template <typename M, typename T>
class RecordCopy
{
public:
    explicit RecordCopy(BasicProperty<M, T>& d) : device(d) { chain(device, copy); }
    ~RecordCopy() { unchain(device, copy); }

    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    Property_Base<T> copy;

private:
    BasicProperty<M, T>& device;
};

} // namespace device_test
