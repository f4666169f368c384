#pragma once
// The update check (filled in by its own work).
