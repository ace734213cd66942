// Being written.
#pragma once

struct LumaraAudioRecords
{
};
