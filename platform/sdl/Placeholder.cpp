// Removed once the front end lands.
