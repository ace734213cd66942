// A session record's video-console model, made when the record first serves
// a video console: some 6,000 values a record, which the pool's 32 records
// would otherwise build before the window first shows. Whatever asks for it
// (a LumaraInfo&, ->, get) gets it, made there and then as a fresh model,
// and afterwards the same one, with its slots, for the record's life. It
// moves as the model does: a move takes the values and leaves the slots
// behind; an assignment moves the values over without a signal and keeps
// the target's slots (from a record whose model was never made, a fresh
// model's values). Message thread only.
#pragma once

#include "lumara/model/LumaraInfo.h"

#include <memory>

class LazyLumaraInfo
{
public:
    LazyLumaraInfo();
    LazyLumaraInfo(LazyLumaraInfo&& other);
    LazyLumaraInfo& operator=(LazyLumaraInfo&& other);
    ~LazyLumaraInfo();

    LumaraInfo& get();
    operator LumaraInfo&() { return get(); }
    LumaraInfo* operator->() { return &get(); }

    // Whether the model has been made.
    bool made() const { return model != nullptr; }

private:
    std::unique_ptr<LumaraInfo> model;
};
