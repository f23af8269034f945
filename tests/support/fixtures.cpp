// Test fixtures (being written).
