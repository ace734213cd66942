// A firmware failure reason as gtest prints it: its sentence.
#pragma once

#include "update/firmware/UpdateFailure.h"

#include <ostream>

inline void PrintTo(UpdateFailure why, std::ostream* out)
{
    *out << '"' << updateFailureText(why) << '"';
}
