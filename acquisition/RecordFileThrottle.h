// A disk of a given speed, for trying the recorder against a disk slower than
// the stream (a USB stick, a network share) on any machine: the recording
// files' writes go to the real file and then wait until a disk of that speed
// would have taken them.
#pragma once

#include "RecordFile.h"

// The system's calls with writes paced at dBytesPerSecond (one pace for the
// process: the last call sets it).
RecordFileIo ThrottledRecordFileIo(double dBytesPerSecond);
