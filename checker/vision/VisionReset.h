// Brings the vision part data back to its state at load: the job-data access
// state, the column map, the vision pool and the error object.
#pragma once

void VisionReset();
