// Sets a flag for a scope and puts back what it was, however the scope ends:
// the guard device objects hold up while they store values read from a unit,
// so their own write slots stay silent.
#pragma once

class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flag) : flag(flag), saved(flag) { flag = true; }
    ~ScopedFlag() { flag = saved; }

    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag;
    const bool saved;
};
