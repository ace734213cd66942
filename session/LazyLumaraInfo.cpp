/*
 * Makes the model on the first get, while a move carries values only and leaves an unmade target
 * unmade if the source is unmade too.
 */
#include "session/LazyLumaraInfo.h"

LazyLumaraInfo::LazyLumaraInfo() = default;

LazyLumaraInfo::LazyLumaraInfo(LazyLumaraInfo&& other)
{
    if (other.model)
        model = std::make_unique<LumaraInfo>(std::move(*other.model));
}

LazyLumaraInfo& LazyLumaraInfo::operator=(LazyLumaraInfo&& other)
{
    if (this == &other)
        return *this;
    if (!model)
    {
        // No slot of ours to keep: the model is made from the source's values.
        if (other.model)
            model = std::make_unique<LumaraInfo>(std::move(*other.model));
        return *this;
    }
    // Assigning into the existing object keeps references from get() valid; a replaced pointer
    // would leave them dangling.
    if (other.model)
        *model = std::move(*other.model);
    else
        *model = LumaraInfo();
    return *this;
}

LazyLumaraInfo::~LazyLumaraInfo() = default;

LumaraInfo& LazyLumaraInfo::get()
{
    if (!model)
        model = std::make_unique<LumaraInfo>();
    return *model;
}
