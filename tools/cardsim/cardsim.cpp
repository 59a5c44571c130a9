#include "cardsim/cardsim.h"
