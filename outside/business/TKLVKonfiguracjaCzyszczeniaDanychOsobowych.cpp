#include "outside/business/TKLVKonfiguracjaCzyszczeniaDanychOsobowych.h"

bool TKLVKonfiguracjaCzyszczeniaDanychOsobowych::CzyReplPoleKthZDanymiOsobowymi(int APole) {
    switch (APole) {
        case 0:   // name
        case 1:   // names on transfers
        case 2:   // short name
        case 3:   // address
        case 4:   // telephone
        case 5:   // fax
        case 6:   // e-mail
        case 7:   // bank account
        case 9:   // tax number
        case 33:  // notes
        case 35:  // card data
        case 44:  // age and birth date
        case 45:  // FTP connection
            return true;
        default: return false;
    }
}
