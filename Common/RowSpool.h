#pragma once
class RowSpool {};
