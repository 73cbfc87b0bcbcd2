#pragma once
// Makes the system's own controls known to the form description reader.
void RegisterSystemControls();
