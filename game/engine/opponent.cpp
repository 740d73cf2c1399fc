#include "opponent.h"
