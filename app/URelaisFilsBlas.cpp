// Empty: it only needs tramvik_filsblas, which the loader then finds one level deeper than the
// libraries the program needs directly, among those it initialises first (see UFilsBlas.cpp).
