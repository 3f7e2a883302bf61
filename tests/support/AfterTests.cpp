// Set by helpers that start something to stop once every test has run (the shared office).
void (*quorvaneAfterTests)() = nullptr;
