% Optimisation: pack items of the greatest total value into a bag that
% holds a weight of 6. item(Name,Weight,Value). The best bag, b and c with
% the value 8, is the only one.
item(a,3,4). item(b,4,5). item(c,2,3).

{ take(I) : item(I,_,_) }.
:- #sum { W,I : take(I), item(I,W,_) } > 6.
#maximize { V,I : take(I), item(I,_,V) }.

#show take/1.
