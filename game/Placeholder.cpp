// Removed once the game classes land.
