// The wireless pages' rows of 56-pixel controls 22 apart, centred.
#pragma once

// Pitch of one control and its gap.
constexpr int wirelessRowPitch = 78;

// x of the first of n controls centred in width.
constexpr int wirelessRowStart(int width, int n)
{
    return (width - wirelessRowPitch * n + 22) / 2;
}
