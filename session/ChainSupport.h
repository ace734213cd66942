// The two link forms of the device chains. "Device first": the record member
// takes the device property's value, then both follow each other. One way:
// the first copy and the device-to-record direction only (setAlways).
#pragma once

#include "common/Chain.h"

namespace chains {

template <typename M, typename T>
void both(BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    chain(device, record);
}

template <typename M, typename T>
void oneWay(BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    record.set(device.get());
    device.changed.connect(&BasicProperty<M, T>::setAlways, &record);
}

// Removes a two-way link whichever side was first.
template <typename M, typename T>
void unlink(BasicProperty<M, T>& a, BasicProperty<M, T>& b)
{
    unchain(a, b);
    unchain(b, a);
}

template <typename M, typename T>
void unlinkOneWay(BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    device.changed.disconnect(&record, &BasicProperty<M, T>::setAlways);
}

// The unchain of one record member: its links, then every slot of its
// signals (others' included).
template <typename M, typename T>
void release(BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    unlink(device, record);
    record.disconnectAll();
}

template <typename M, typename T>
void releaseOneWay(BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    unlinkOneWay(device, record);
    record.disconnectAll();
}

} // namespace chains
