#pragma once
// What a production calculation (a recipe's calculation, type 115) keeps
// of the run it was made for: Param1 the number of batches the run makes,
// Param2 the number of batches the recipe's quantities are given for.

class TKLVProdukcja {
public:
    // The factor that takes the recipe's quantities to the run's: the
    // run's batches over the recipe's, each value below 1 counted as 1
    // (a run of 3 batches on a recipe of 2 gives 1.5).
    static long double UstalWspolczynnikDlaWydruku(int AParam1, int AParam2) {
        const long double partie = AParam1 >= 1 ? AParam1 : 1;
        const long double partieReceptury = AParam2 >= 1 ? AParam2 : 1;
        return partie / partieReceptury;
    }
};
