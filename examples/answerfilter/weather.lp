temp(berlin,-3). temp(rome,12). -rain(rome).
person("Alice Smith"). at(pos(0,0),-1). move((1,a),()).
{ go(X) : temp(X,_) } = 1.
